#pragma once
// The text form of the code memory shown in the code view: the display lines.

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"

namespace bw {

constexpr int kCodeLineLength = 57; // every data line
constexpr int kCodeLineValues = 8;  // words or bytes per data line

// Rebuilds memory.DisplayLines from ROM and EEPROM: "ROM DATA" and one line per complete group of
// 8 words, then an empty line, "EEPROM DATA" and one line per complete group of 8 bytes. A last
// group of fewer than 8 values is not shown. ROM addresses are byte addresses for 16-bit chips.
// Puts the scroll bar at 0 with its maximum at the number of lines - the rows shown (not below 0).
// The caller shows "Sorting data..." on the status line before and "Ready" after.
void CreateCodeData(CodeMemory& memory, const ChipRecord& chip);

} // namespace bw
