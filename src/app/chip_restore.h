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

// Why the chip named on the command line is not the one ChipToRestore selects.
enum class NamedChipProblem {
    NotListed,    // no entry of the chip list has that name
    NoEarlierRun, // no pro.dat (or no chip count in it) to tell the list is the same
    ListChanged,  // the chip list is not the one the last run closed with
};

// nullopt when no chip was named or the named chip is the one restored.
std::optional<NamedChipProblem> CheckNamedChip(const std::vector<std::string>& chipList,
                                               const StoredChip& stored,
                                               const std::optional<std::string>& commandLineChip);

// What the user is told: the chip as named (upper-cased, "PIC" removed), why it was not
// selected and what to do. NamedChipNotice is the box (and a quick run's error), with "\r" line
// breaks; NamedChipStatus the status line.
std::string NamedChipNotice(const std::string& chip, NamedChipProblem problem);
std::string NamedChipStatus(const std::string& chip, NamedChipProblem problem);

} // namespace bw
