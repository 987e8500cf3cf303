#include "app/chip_restore.h"

#include <utility>

namespace bw {

namespace {

std::string_view WithoutPic(std::string_view name) {
    if (name.substr(0, 3) == "PIC") name.remove_prefix(3);
    return name;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

} // namespace

int FindChipCBText(const std::vector<std::string>& chipList, std::string_view name) {
    const std::string_view wanted = WithoutPic(name);
    for (std::size_t i = 0; i < chipList.size(); ++i)
        if (chipList[i] == wanted) return static_cast<int>(i);
    return -1;
}

std::string CommandLineChipName(std::string_view argument) {
    return std::string(WithoutPic(AsciiUpper(argument)));
}

int ChipToRestore(const std::vector<std::string>& chipList, StoredChip stored,
                  const std::optional<std::string>& commandLineChip, const ChipFinder& finder) {
    if (commandLineChip) {
        const int found = finder(AsciiUpper(*commandLineChip));
        if (found != -1) {
            stored.index = found;
            stored.name = CommandLineChipName(*commandLineChip);
        }
    }
    const auto size = static_cast<long long>(chipList.size());
    if (stored.count == -1 || stored.count != size) return -1;
    // A negative index names no entry; reading one would be out of range.
    if (stored.index < 0 || stored.index >= size) return -1;
    if (chipList[static_cast<std::size_t>(stored.index)] != stored.name) return -1;
    return stored.index;
}

int ChipToRestore(const std::vector<std::string>& chipList, StoredChip stored,
                  const std::optional<std::string>& commandLineChip) {
    return ChipToRestore(
        chipList, std::move(stored), commandLineChip,
        [&chipList](std::string_view name) { return FindChipCBText(chipList, name); });
}

std::optional<NamedChipProblem> CheckNamedChip(const std::vector<std::string>& chipList,
                                               const StoredChip& stored,
                                               const std::optional<std::string>& commandLineChip) {
    if (!commandLineChip) return std::nullopt;
    const int found = FindChipCBText(chipList, AsciiUpper(*commandLineChip));
    if (found < 0) return NamedChipProblem::NotListed;
    if (ChipToRestore(chipList, stored, commandLineChip) == found) return std::nullopt;
    return stored.count == -1 ? NamedChipProblem::NoEarlierRun : NamedChipProblem::ListChanged;
}

namespace {

const char* Reason(NamedChipProblem problem) {
    switch (problem) {
    case NamedChipProblem::NotListed:
        return "it is not in the chip list";
    case NamedChipProblem::NoEarlierRun:
        return "there are no settings of an earlier run to show the chip list is the same";
    case NamedChipProblem::ListChanged:
        return "the chip list has changed since the last run";
    }
    return "";
}

const char* Remedy(NamedChipProblem problem) {
    switch (problem) {
    case NamedChipProblem::NotListed:
        return "Check the name. The list offers the chips included in Options, Edit Chip List "
               "that the selected programmer model can program.";
    case NamedChipProblem::NoEarlierRun:
    case NamedChipProblem::ListChanged:
        return "Start the program without /Q, select the chip and close the program: from then "
               "on the command line selects it.";
    }
    return "";
}

const char* StatusReason(NamedChipProblem problem) {
    switch (problem) {
    case NamedChipProblem::NotListed:
        return "not in the chip list";
    case NamedChipProblem::NoEarlierRun:
        return "no earlier settings";
    case NamedChipProblem::ListChanged:
        return "chip list changed";
    }
    return "";
}

} // namespace

std::string NamedChipNotice(const std::string& chip, NamedChipProblem problem) {
    return "The chip " + chip + " named on the command line was not selected: " +
           Reason(problem) + ".\r\r" + Remedy(problem);
}

std::string NamedChipStatus(const std::string& chip, NamedChipProblem problem) {
    return chip + " not selected: " + StatusReason(problem);
}

} // namespace bw
