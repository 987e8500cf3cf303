#include "app/windows/code_editor.h"

#include "codemem/code_lines.h"
#include "common/hex_text.h"

namespace bw {

namespace {

constexpr int kLargestEeprom = 255;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string RomText(int value, int largest) {
    const std::string text = MyIntToHex(value, 4);
    return largest == 0xFFF ? text.substr(1) : text;
}

} // namespace

std::string AddressAndCharacter(int address, std::string_view valueText) {
    const int v = VerifyHEX(valueText);
    const int low = v < 0 ? -1 : v % 256;
    const char c = low >= 32 && low < 128 ? static_cast<char>(low) : '.';
    return MyIntToHex(address, 4) + " [" + c + "]";
}

bool CodeEditor::Open(const CodeMemory& memory, const ChipRecord& chip, bool& autoUpdateFiles,
                      Prompter& prompter) {
    if (memory.empty()) {
        ShowMessage(prompter, MsgKind::Information, "Nothing to edit");
        return false;
    }
    if (autoUpdateFiles) {
        const MsgAnswer answer = prompter.ask(
            MsgKind::Information,
            "Auto File Update is enabled.\r\rAny ROM / EEPROM data you change will not be "
            "programmed because all\rfile data will be reloaded at time of programming.\r\rDo you "
            "want to un-check this feature?",
            MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes) autoUpdateFiles = false;
    }
    // The grids follow the data actually held, so a memory shorter than the chip (or empty on one
    // side) never leaves rows that point past it.
    rom_.Rows.resize(1);
    for (std::uint16_t word : memory.ROM)
        rom_.Rows.push_back({"", RomText(word, chip.WordMask)});
    eeprom_.Rows.resize(1);
    for (std::uint8_t byte : memory.EEPROM)
        eeprom_.Rows.push_back({"", MyIntToHex(byte, 2)});
    largestRom_ = chip.WordMask;
    Activate();
    return true;
}

void CodeEditor::Activate() {
    for (int r = 1; r < RowCount(CodeGrid::ROM); ++r)
        RefreshAddress(CodeGrid::ROM, r);
    for (int r = 1; r < RowCount(CodeGrid::EEPROM); ++r)
        RefreshAddress(CodeGrid::EEPROM, r);
    selectedColumn_ = -1;
    selectedRow_ = -1;
}

int CodeEditor::RowCount(CodeGrid grid) const {
    return static_cast<int>(GridOf(grid).Rows.size());
}

const std::string& CodeEditor::Cell(CodeGrid grid, int column, int row) const {
    return GridOf(grid).Rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

void CodeEditor::SetCellText(CodeGrid grid, int row, std::string text) {
    if (row < 1 || row >= RowCount(grid)) return;
    GridOf(grid).Rows[static_cast<std::size_t>(row)][1] = std::move(text);
}

bool CodeEditor::SelectCell(CodeGrid grid, int column, int row) {
    if (column != 1 || row < 1 || row >= RowCount(grid)) return false;
    GridOf(grid).Saved = Cell(grid, column, row);
    selectedColumn_ = column;
    selectedRow_ = row;
    return true;
}

bool CodeEditor::HasSelection(CodeGrid grid) const {
    // The selection is shared by both grids, so it may name a row the other grid lacks.
    return selectedColumn_ == 1 && selectedRow_ >= 1 && selectedRow_ < RowCount(grid);
}

void CodeEditor::RefreshAddress(CodeGrid grid, int row) {
    auto& cells = GridOf(grid).Rows[static_cast<std::size_t>(row)];
    cells[0] = AddressAndCharacter(row - 1, cells[1]);
}

void CodeEditor::Enter(CodeGrid grid) {
    Grid& g = GridOf(grid);
    std::string& text = g.Rows[static_cast<std::size_t>(selectedRow_)][1];
    switch (grid) {
    case CodeGrid::ROM: {
        const int value = text.empty() ? largestRom_ : VerifyHEX(text);
        if (value < 0 || value > largestRom_) {
            text = g.Saved;
            return;
        }
        text = RomText(value, largestRom_);
        break;
    }
    case CodeGrid::EEPROM: {
        const int value = VerifyHEX(text.empty() ? std::string_view("FF") : text);
        if (value < 0 || value > kLargestEeprom) {
            text = g.Saved;
            return;
        }
        text = MyIntToHex(value, 2);
        break;
    }
    }
    RefreshAddress(grid, selectedRow_);
}

char CodeEditor::KeyPress(CodeGrid grid, char key) {
    if (!HasSelection(grid)) return 0;
    key = Upper(key);
    if (key == kKeyEnter) {
        Enter(grid);
        return 0;
    }
    if (key == kKeyEscape) {
        GridOf(grid).Rows[static_cast<std::size_t>(selectedRow_)][1] = GridOf(grid).Saved;
        return 0;
    }
    if (key == kKeyBackspace) return key;
    if (HexToDec(key) < 0) return 0;
    const std::size_t longest = grid == CodeGrid::ROM ? 3 : 1;
    return Cell(grid, 1, selectedRow_).size() > longest ? 0 : key;
}

void CodeEditor::TypeKeys(CodeGrid grid, std::string_view keys) {
    for (char key : keys) {
        const char taken = KeyPress(grid, key);
        if (taken == 0) continue;
        std::string& text = GridOf(grid).Rows[static_cast<std::size_t>(selectedRow_)][1];
        if (taken == kKeyBackspace) {
            if (!text.empty()) text.pop_back();
        } else {
            text.push_back(taken);
        }
    }
}

bool CodeEditor::Ok(CodeMemory& memory, const ChipRecord& chip) const {
    // Every cell passes the rule Enter applies, whether or not the user pressed Enter in it:
    // empty is the blank value, and text that is not hex or too large keeps the word it had.
    const auto valueOf = [](const std::string& text, int blank, int largest) {
        const int value = text.empty() ? blank : VerifyHEX(text);
        return value > largest ? -1 : value;
    };
    bool changed = false;
    for (std::size_t k = 0; k + 1 < rom_.Rows.size() && k < memory.ROM.size(); ++k) {
        const int value = valueOf(rom_.Rows[k + 1][1], largestRom_, largestRom_);
        if (value < 0 || value == memory.ROM[k]) continue;
        memory.ROM[k] = static_cast<std::uint16_t>(value);
        changed = true;
    }
    for (std::size_t k = 0; k + 1 < eeprom_.Rows.size() && k < memory.EEPROM.size(); ++k) {
        const int value = valueOf(eeprom_.Rows[k + 1][1], kLargestEeprom, kLargestEeprom);
        if (value < 0 || value == memory.EEPROM[k]) continue;
        memory.EEPROM[k] = static_cast<std::uint8_t>(value);
        changed = true;
    }
    // Edits left unmarked would be dropped by the next Load or Clear without the save question.
    if (changed) memory.Changed = true;
    CreateCodeData(memory, chip);
    return changed;
}

} // namespace bw
