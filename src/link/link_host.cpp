// What a host does by default for the code memory: the code memory subsystem's own operations.

#include "codemem/code_lines.h"
#include "codemem/programming_size.h"
#include "link/link_io.h"

namespace bw {

void LinkHost::ResetCodeMemory() {
    if (const ChipRecord* chip = SelectedChip()) bw::ResetCodeMemory(Code(), *chip, false);
}

void LinkHost::CreateCodeData() {
    if (const ChipRecord* chip = SelectedChip()) bw::CreateCodeData(Code(), *chip);
}

ProgrammingCounts LinkHost::SetProgrammingDataSize() {
    const ChipRecord* chip = SelectedChip();
    if (chip == nullptr) return {};
    const ProgrammingDataSize size = bw::SetProgrammingDataSize(Code(), *chip);
    return {size.RomWordsToProgram, size.EepromBytesToProgram};
}

} // namespace bw
