#pragma once
// The code editor: ROM words and EEPROM bytes edited one cell at a time in two grids, written back
// to the code memory on OK. The dialog's widgets bind to this model; it decides every key.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "common/prompter.h"

namespace bw {

enum class CodeGrid { ROM, EEPROM };

inline constexpr char kKeyEnter = '\r';
inline constexpr char kKeyEscape = '\x1b';
inline constexpr char kKeyBackspace = '\b';

class CodeEditor {
  public:
    // The "Edit HE&X Code" command up to showing the dialog: "Nothing to edit" when ROM and EEPROM
    // are both empty (false), else the Auto Update question when that option is on (Yes unchecks
    // it), the grids filled from the code memory and activated (true: show the dialog).
    bool Open(const CodeMemory& memory, const ChipRecord& chip, bool& autoUpdateFiles,
              Prompter& prompter);

    // Each time the dialog is shown: column 0 of every row refilled, no cell selected.
    void Activate();

    // Rows of a grid, the fixed header row 0 included: row r >= 1 stands for value r - 1.
    int RowCount(CodeGrid grid) const;
    // Column 0: address and character ("Address" in row 0); column 1: the value's hex text.
    const std::string& Cell(CodeGrid grid, int column, int row) const;
    // The in-place editor changed a value cell's text (typing, pasting).
    void SetCellText(CodeGrid grid, int row, std::string text);

    // A cell was selected: its text is saved for Escape and a refused Enter. Only value cells
    // (column 1, rows from 1) can be selected; false for any other.
    bool SelectCell(CodeGrid grid, int column, int row);

    // A key typed into a grid. Returns the character the in-place editor should take (upper-cased
    // hex digits and Backspace), or 0 when the key is dropped or handled here (Enter, Escape).
    // With no cell selected every key is dropped.
    char KeyPress(CodeGrid grid, char key);

    // Types keys into the selected cell as an editor with its caret at the end would.
    void TypeKeys(CodeGrid grid, std::string_view keys);

    // OK: every ROM and EEPROM row is written back through the rule Enter applies (an empty
    // cell is the blank value; a cell whose text is not hexadecimal, or too large for its place,
    // keeps the value it had), then the display lines are rebuilt. True, with the changed flag
    // set, when a word or byte changed.
    bool Ok(CodeMemory& memory, const ChipRecord& chip) const;

    int LargestRomValue() const { return largestRom_; }

  private:
    struct Grid {
        std::vector<std::array<std::string, 2>> Rows; // row 0 is the header
        std::string Saved;
    };
    Grid& GridOf(CodeGrid grid) { return grid == CodeGrid::ROM ? rom_ : eeprom_; }
    const Grid& GridOf(CodeGrid grid) const { return grid == CodeGrid::ROM ? rom_ : eeprom_; }
    bool HasSelection(CodeGrid grid) const;
    void RefreshAddress(CodeGrid grid, int row);
    void Enter(CodeGrid grid);

    Grid rom_{{{"Address", "Code"}}, {}};
    Grid eeprom_{{{"Address", "Data"}}, {}};
    int largestRom_ = 0x3FFF;
    int selectedColumn_ = -1;
    int selectedRow_ = -1;
};

// Column 0 text of a row: the address as 4 hex digits, then " [c]" with the character of the
// value's low byte, or " [.]" when that byte is below 32 or above 127 or the text is not hex.
std::string AddressAndCharacter(int address, std::string_view valueText);

} // namespace bw
