#pragma once
// Entries of the checked chip configuration lines: the filter by programmer model and the chip
// list built from what remains.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// One entry: its CHIPNAME line, and one past its last line (the closing line included).
struct ChipEntry {
    std::size_t first = 0;
    std::size_t end = 0;
    bool complete =
        false; // all eighteen key lines present (only the file's last entry may lack some)
};

// The entries of lines that passed SyntaxCheckChipList, found by their structure (eighteen key
// lines, the list lines, one closing line), so a closing line that happens to read CHIPNAME=...
// is never taken for an entry.
std::vector<ChipEntry> FindChipEntries(const std::vector<std::string>& lines);

// Removes the entries the chip list must not offer: INCLUDE=N; for programmer models 0 (Alder)
// and 5 (Rowan) also FLASHCHIP=N and names beginning with 16C; and an entry cut short by the end
// of the file, whose key lines could not be read.
void DeleteUnwantedChipData(std::vector<std::string>& lines, int model);

// First line of each entry the chip list offers, in file order: complete entries whose INCLUDE
// line is INCLUDE=Y. Position k of the chip list is listed entry k.
std::vector<std::size_t> ListedEntryStarts(const std::vector<std::string>& lines);

// The chip list: the name after CHIPNAME= of each listed entry, cut to 8 characters.
std::vector<std::string> ExtractChipNames(const std::vector<std::string>& lines);

} // namespace bw
