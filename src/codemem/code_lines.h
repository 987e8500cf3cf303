#pragma once
// The text form of the code memory shown in the code view (the display lines) and how 16 of them
// are drawn, as data the view paints.

#include <array>
#include <string>
#include <vector>

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"

namespace bw {

constexpr int kCodeViewRows = 16;
constexpr int kCodeLineLength = 57;

// Rebuilds memory.DisplayLines from ROM and EEPROM and puts the scroll bar at 0 with its maximum at
// the number of lines - 16 (not below 0). The caller shows "Sorting data..." before and "Ready"
// after on the status line.
void CreateCodeData(CodeMemory& memory, const ChipRecord& chip);

} // namespace bw
