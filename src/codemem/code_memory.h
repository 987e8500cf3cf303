#pragma once
// The in-memory image of the selected chip: ROM words, EEPROM bytes, ID text, fuse words.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chipdb/chip_record.h"

namespace bw {

constexpr int kCodeViewRows = 16; // display lines the code view shows at its default size

// State of the code view's vertical scroll bar: the first display line shown, the largest
// position (display lines - rows shown, not below 0), the rows the view shows (its height decides)
// and whether the bar holds the input focus (only then does the mouse wheel scroll the view).
struct CodeScroll {
    int Position = 0;
    int Max = 0;
    int Rows = kCodeViewRows;
    bool HasFocus = false;
};

struct CodeMemory {
    std::vector<std::uint16_t> ROM;            // empty, or ROMsize words; index = word address
    std::vector<std::uint8_t> EEPROM;          // empty, or EEPROMsize bytes
    std::string IdText = "FFFF";               // one hex digit per ID location
    int IdMaxLength = 4;                       // the ID field's maximum length: 8 or 4
    std::array<int, kMaxFuseWords> Fuse{};     // configuration words 1..7 (index 0 is word 1)
    std::array<int, kMaxFuseWords> FileFuse{}; // found in the last HEX file read
    std::string FileIdText;                    // found in the last HEX file read
    bool Changed = false;
    std::vector<std::string> DisplayLines;
    CodeScroll Scroll;

    bool empty() const { return ROM.empty() && EEPROM.empty(); }
};

// Empties the code memory (fillBlank: ROMsize blank words and EEPROMsize bytes of 255 instead),
// sets the ID text to all F of the chip's ID length, the fuse words to FUSEblank, clears the
// display lines, the scroll maximum and the changed flag.
// The caller does the rest of a reset that touches other owners: forgetting the file list when
// asked, whitening the code view and setting every fuse option selector to its first entry.
void ResetCodeMemory(CodeMemory& memory, const ChipRecord& chip, bool fillBlank);

} // namespace bw
