#pragma once
// The simulated chip as an Intel HEX file: INHX8M for 12- and 14-bit cores (ROM at 0, ID at word
// 0x2000 or right after ROM on 12-bit cores, fuses at word 0x2007 or 0xFFF, EEPROM at word
// 0x2100), INHX32 for 16-bit cores (ROM at 0, ID at 0x200000, fuses at 0x300000, EEPROM at
// 0xF00000). Device ID, code protection and debug vector are not part of the file.

#include <string>
#include <string_view>

#include "boardsim/sim_chip.h"

namespace bw::sim {

// The whole chip as HEX text, lines ending in CR LF.
std::string ChipHexText(const SimChip& chip);
// Puts what the text gives into the chip; data outside the chip's areas is ignored. A malformed
// line fails the whole load (the chip is left unchanged) with its line number (from 0) in *error.
bool ApplyChipHexText(SimChip& chip, std::string_view text, std::string* error = nullptr);

bool LoadChipHex(SimChip& chip, const std::string& path, std::string* error = nullptr);
// Written beside the target and renamed into place, so a failed dump never damages a file.
bool DumpChipHex(const SimChip& chip, const std::string& path, std::string* error = nullptr);

} // namespace bw::sim
