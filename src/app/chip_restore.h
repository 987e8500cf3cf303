#pragma once
// Which chip the start-up selects again: the one of the previous run, or the one the command line
// names, but only while the chip list is the one pro.dat was written with.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Index of the first chip-list entry equal to name with a leading "PIC" removed (exact,
// case-sensitive), or -1.
int FindChipCBText(const std::vector<std::string>& chipList, std::string_view name);

// The chip name as the command line's chip argument stands for it: upper case (ASCII), leading
// "PIC" removed.
std::string CommandLineChipName(std::string_view argument);

struct StoredChip {
    int count = -1; // chip-list entries when pro.dat was written
    int index = -1;
    std::string name;
};

using ChipFinder = std::function<int(std::string_view name)>;

// The chip-list index to select, or -1 for none. A chip from the command line that the finder
// finds (after upper-casing) replaces the stored index and name. The stored chip is restored only
// when the stored count is not -1 and equals the list's size, the index lies inside the list and
// the entry there equals the stored name.
int ChipToRestore(const std::vector<std::string>& chipList, StoredChip stored,
                  const std::optional<std::string>& commandLineChip, const ChipFinder& finder);

// Same, with FindChipCBText over chipList as the finder.
int ChipToRestore(const std::vector<std::string>& chipList, StoredChip stored,
                  const std::optional<std::string>& commandLineChip);

} // namespace bw
