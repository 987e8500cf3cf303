#pragma once
// The in-memory image of the selected chip: ROM words, EEPROM bytes, ID text, fuse words.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chipdb/chip_record.h"

namespace bw {

struct CodeMemory {
    std::vector<std::uint16_t> ROM;    // empty, or ROMsize words; index = word address
    std::vector<std::uint8_t> EEPROM;  // empty, or EEPROMsize bytes
    std::string IdText = "FFFF";       // one hex digit per ID location
    int IdMaxLength = 4;               // the ID field's maximum length: 8 or 4
    std::array<int, kMaxFuseWords> Fuse{};     // configuration words 1..7 (index 0 is word 1)
    std::array<int, kMaxFuseWords> FileFuse{}; // found in the last HEX file read
    std::string FileIdText;                    // found in the last HEX file read
    bool Changed = false;
    std::vector<std::string> DisplayLines;

    bool empty() const { return ROM.empty() && EEPROM.empty(); }
};

} // namespace bw
