#include "codemem/code_memory.h"

namespace bw {

void ResetCodeMemory(CodeMemory& memory, const ChipRecord& chip, bool fillBlank) {
    memory.DisplayLines.clear();
    memory.ROM.clear();
    memory.EEPROM.clear();
    if (fillBlank) {
        memory.ROM.assign(static_cast<std::size_t>(chip.ROMsize > 0 ? chip.ROMsize : 0),
                          static_cast<std::uint16_t>(chip.WordMask));
        memory.EEPROM.assign(static_cast<std::size_t>(chip.EEPROMsize > 0 ? chip.EEPROMsize : 0),
                             0xFF);
    }
    memory.IdText = chip.Is16Bit() ? "FFFFFFFF" : "FFFF";
    memory.IdMaxLength = static_cast<int>(memory.IdText.size());
    memory.Fuse = chip.FUSEblank;
    memory.Scroll.Max = 0;
    memory.Scroll.Position = 0;
    memory.Changed = false;
}

} // namespace bw
