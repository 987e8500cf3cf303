#pragma once
// Filling the chip record (and the fuse option lists) from a chip's entry.

#include <string>
#include <vector>

#include "chipdb/chip_record.h"
#include "chipdb/fuse_options.h"

namespace bw {

// Fills record from the entry at chip-list position (listed entry `position` of lines that
// passed the check and the filter), and rebuilds lists from its list lines, each list shown and
// at its first option. The record is filled completely, derived fields (Name, WordMask, ChipFlags,
// Is16F54or57) included, so nothing of a previous chip survives. False, with record and lists
// untouched, when no listed entry has that position.
bool ExtractChipInfo(const std::vector<std::string>& lines, int position, ChipRecord& record,
                     FuseOptionLists& lists);
bool ExtractChipInfo(const std::vector<std::string>& lines, int position, ChipRecord& record);

} // namespace bw
