// What a minimal host does for the subsystems it does not bring along.

#include "link/link_io.h"

namespace bw {

void LinkHost::ResetCodeMemory() {
    CodeMemory& code = Code();
    code.ROM.clear();
    code.EEPROM.clear();
    code.DisplayLines.clear();
    code.Changed = false;
}

void LinkHost::CreateCodeData() {}

// Trailing blank words and bytes are not sent; places the code memory does not hold count as
// blank. A CALword chip always sends its whole ROM so that the calibration word is written.
ProgrammingCounts LinkHost::SetProgrammingDataSize() {
    ProgrammingCounts counts;
    const ChipRecord* chip = SelectedChip();
    if (chip == nullptr) return counts;
    const CodeMemory& code = Code();
    int words = chip->ROMsize > 0 ? chip->ROMsize : 0;
    if (!chip->CALword)
        while (words > 0 && (static_cast<std::size_t>(words - 1) >= code.ROM.size() ||
                             code.ROM[static_cast<std::size_t>(words - 1)] == chip->WordMask))
            --words;
    counts.RomWords = (words + 31) / 32 * 32;
    int bytes = chip->EEPROMsize > 0 ? chip->EEPROMsize : 0;
    while (bytes > 0 && (static_cast<std::size_t>(bytes - 1) >= code.EEPROM.size() ||
                         code.EEPROM[static_cast<std::size_t>(bytes - 1)] == 0xFF))
        --bytes;
    if (bytes % 2 != 0) ++bytes;
    counts.EepromBytes = bytes;
    return counts;
}

} // namespace bw
