#include "app/windows/code_editor.h"

#include <gtest/gtest.h>

#include "codemem/code_lines.h"
#include "codemem/writer_test_chips.h"
#include "support/scripted_prompter.h"

namespace bw {
namespace {

using test::ScriptedPrompter;
using test::Unscripted;

struct EditorFixture {
    explicit EditorFixture(const ChipRecord& c) : chip(c) {
        ResetCodeMemory(memory, chip, true);
        ScriptedPrompter prompter(Unscripted::Ok);
        bool autoUpdate = false;
        EXPECT_TRUE(editor.Open(memory, chip, autoUpdate, prompter));
    }
    // Selects a value cell, types keys and gives back its text.
    std::string Type(CodeGrid grid, int row, std::string_view keys) {
        EXPECT_TRUE(editor.SelectCell(grid, 1, row));
        editor.TypeKeys(grid, keys);
        return editor.Cell(grid, 1, row);
    }
    ChipRecord chip;
    CodeMemory memory;
    CodeEditor editor;
};

const char kBs = kKeyBackspace;

TEST(CodeEditor, NothingToEditAndTheAutoUpdateQuestion) {
    const ChipRecord chip = testchips::Mid14();
    CodeMemory empty;
    CodeEditor editor;
    ScriptedPrompter prompter(Unscripted::Yes);
    bool autoUpdate = true;
    EXPECT_FALSE(editor.Open(empty, chip, autoUpdate, prompter));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Nothing to edit"});
    EXPECT_EQ(prompter.asked[0].kind, MsgKind::Information);
    EXPECT_TRUE(autoUpdate);

    CodeMemory memory;
    ResetCodeMemory(memory, chip, true);
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        ScriptedPrompter prompter({answer});
        autoUpdate = true;
        EXPECT_TRUE(editor.Open(memory, chip, autoUpdate, prompter));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text,
                  "Auto File Update is enabled.\r\rAny ROM / EEPROM data you change will not be "
                  "programmed because all\rfile data will be reloaded at time of "
                  "programming.\r\rDo you want to un-check this feature?");
        EXPECT_EQ(prompter.asked[0].kind, MsgKind::Information);
        EXPECT_EQ(prompter.asked[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(autoUpdate, answer == MsgAnswer::No);
    }
}

TEST(CodeEditor, FillsTheGridsFromTheCodeMemory) {
    const ChipRecord chip = testchips::Pic16F54();
    CodeMemory memory;
    ResetCodeMemory(memory, chip, true);
    memory.ROM[0] = 0x041;
    CodeEditor editor;
    ScriptedPrompter prompter(Unscripted::Ok);
    bool autoUpdate = false;
    ASSERT_TRUE(editor.Open(memory, chip, autoUpdate, prompter));
    EXPECT_EQ(editor.RowCount(CodeGrid::ROM), 513);
    EXPECT_EQ(editor.RowCount(CodeGrid::EEPROM), 1);
    EXPECT_EQ(editor.Cell(CodeGrid::ROM, 0, 0), "Address");
    EXPECT_EQ(editor.Cell(CodeGrid::ROM, 1, 0), "Code");
    EXPECT_EQ(editor.Cell(CodeGrid::EEPROM, 1, 0), "Data");
    EXPECT_EQ(editor.Cell(CodeGrid::ROM, 1, 1), "041");
    EXPECT_EQ(editor.Cell(CodeGrid::ROM, 0, 1), "0000 [A]");
    EXPECT_EQ(editor.Cell(CodeGrid::ROM, 1, 512), "FFF");
    EXPECT_EQ(editor.Cell(CodeGrid::ROM, 0, 512), "01FF [.]");
    EXPECT_EQ(editor.LargestRomValue(), 0xFFF);
}

TEST(CodeEditor, AddressColumnShowsPrintableLowBytes) {
    EXPECT_EQ(AddressAndCharacter(0, "0041"), "0000 [A]");
    EXPECT_EQ(AddressAndCharacter(0, "3FFF"), "0000 [.]");
    EXPECT_EQ(AddressAndCharacter(0x12, "7F"), "0012 [\x7F]");
    EXPECT_EQ(AddressAndCharacter(1, "1F"), "0001 [.]");
    EXPECT_EQ(AddressAndCharacter(1, "xyz"), "0001 [.]");
}

TEST(CodeEditor, RomKeysFollowTheWordWidth) {
    EditorFixture twelve(testchips::Pic16F54());
    struct Case {
        const char* name;
        std::string keys;
        std::string text;
    } cases12[] = {
        {"too large restores the old text", "1000\r", "FFF"},
        {"FFF is accepted", std::string(3, kBs) + "fff\r", "FFF"},
        {"lower case is upper-cased", std::string(3, kBs) + "a\r", "00A"},
        {"escape restores", std::string(3, kBs) + "12\x1b", "FFF"},
        {"other keys are dropped", std::string(3, kBs) + "1x-G 2\r", "012"},
    };
    int row = 1;
    for (const auto& c : cases12)
        EXPECT_EQ(twelve.Type(CodeGrid::ROM, row++, c.keys), c.text) << c.name;

    EditorFixture fourteen(testchips::Mid14());
    struct Case14 {
        const char* name;
        std::string keys;
        std::string text;
        std::string address;
    } cases14[] = {
        {"emptied cell becomes the largest value", std::string(4, kBs) + "\r", "3FFF", "0000 [.]"},
        {"a fifth digit is dropped", std::string(4, kBs) + "004123\r", "0041", "0001 [A]"},
        {"above 3FFF restores", std::string(4, kBs) + "4000\r", "3FFF", "0002 [.]"},
        {"short text is padded", std::string(4, kBs) + "42\r", "0042", "0003 [B]"},
    };
    row = 1;
    for (const auto& c : cases14) {
        EXPECT_EQ(fourteen.Type(CodeGrid::ROM, row, c.keys), c.text) << c.name;
        EXPECT_EQ(fourteen.editor.Cell(CodeGrid::ROM, 0, row), c.address) << c.name;
        ++row;
    }
}

TEST(CodeEditor, EepromKeys) {
    EditorFixture f(testchips::Mid14());
    struct Case {
        const char* name;
        std::string keys;
        std::string text;
    } cases[] = {
        {"emptied cell becomes FF", "\b\b\r", "FF"},
        {"a third digit is dropped", "\b\b414\r", "41"},
        {"a single digit is padded", "\b\b7\r", "07"},
        {"escape restores the text of selection time", "\b\b12\x1b", "FF"},
    };
    int row = 1;
    for (const auto& c : cases)
        EXPECT_EQ(f.Type(CodeGrid::EEPROM, row++, c.keys), c.text) << c.name;
    EXPECT_EQ(f.editor.Cell(CodeGrid::EEPROM, 0, 3), "0002 [.]");
    f.Type(CodeGrid::EEPROM, 3, "\b\b41\r");
    EXPECT_EQ(f.editor.Cell(CodeGrid::EEPROM, 0, 3), "0002 [A]");
    // A pasted value too large for a byte is refused at Enter.
    ASSERT_TRUE(f.editor.SelectCell(CodeGrid::EEPROM, 1, 3));
    f.editor.SetCellText(CodeGrid::EEPROM, 3, "100");
    EXPECT_EQ(f.editor.KeyPress(CodeGrid::EEPROM, kKeyEnter), 0);
    EXPECT_EQ(f.editor.Cell(CodeGrid::EEPROM, 1, 3), "41");
}

TEST(CodeEditor, KeysNeedASelectedValueCell) {
    EditorFixture f(testchips::Mid14());
    EXPECT_EQ(f.editor.KeyPress(CodeGrid::ROM, '1'), 0);    // nothing selected after activation
    EXPECT_FALSE(f.editor.SelectCell(CodeGrid::ROM, 0, 1)); // the address column is fixed
    EXPECT_FALSE(f.editor.SelectCell(CodeGrid::ROM, 1, 0)); // so is the header row
    EXPECT_FALSE(f.editor.SelectCell(CodeGrid::EEPROM, 1, 65));
    // The selection is shared by both grids: a ROM row the EEPROM grid lacks is never touched.
    ASSERT_TRUE(f.editor.SelectCell(CodeGrid::ROM, 1, 1000));
    EXPECT_EQ(f.editor.KeyPress(CodeGrid::EEPROM, kKeyEscape), 0);
    EXPECT_EQ(f.editor.KeyPress(CodeGrid::EEPROM, '1'), 0);
    EXPECT_EQ(f.editor.KeyPress(CodeGrid::ROM, 'b'), 0); // the cell already holds 4 digits
    f.editor.SetCellText(CodeGrid::ROM, 1000, "3FF");
    EXPECT_EQ(f.editor.KeyPress(CodeGrid::ROM, 'b'), 'B');
    EXPECT_EQ(f.editor.KeyPress(CodeGrid::ROM, kKeyBackspace), kKeyBackspace);
}

TEST(CodeEditor, OkWritesBackAndRebuildsTheLines) {
    EditorFixture f(testchips::Mid14());
    f.memory.Scroll.Position = 7;
    f.Type(CodeGrid::ROM, 1, "\b\b\b\b0041\r");
    f.Type(CodeGrid::EEPROM, 2, "\b\b7A\r");
    f.editor.SetCellText(CodeGrid::ROM, 2, "12 4");   // pasted, not hex
    f.editor.SetCellText(CodeGrid::ROM, 3, "FFFFFF"); // pasted, wider than the chip's words
    f.editor.SetCellText(CodeGrid::ROM, 4, "1");      // pasted, short
    f.editor.SetCellText(CodeGrid::ROM, 5, "");       // emptied, never confirmed with Enter
    f.editor.SetCellText(CodeGrid::EEPROM, 3, "");
    f.memory.ROM[1] = 0x1234;
    f.memory.ROM[4] = 0x0123;
    f.memory.EEPROM[2] = 0x11;
    EXPECT_TRUE(f.editor.Ok(f.memory, f.chip));
    EXPECT_EQ(f.memory.ROM[0], 0x0041);
    EXPECT_EQ(f.memory.ROM[1], 0x1234); // kept the word it had
    EXPECT_EQ(f.memory.ROM[2], 0x3FFF);
    EXPECT_EQ(f.memory.ROM[3], 0x0001);
    EXPECT_EQ(f.memory.ROM[4], 0x3FFF); // as Enter would have made it, never 0
    EXPECT_EQ(f.memory.EEPROM[1], 0x7A);
    EXPECT_EQ(f.memory.EEPROM[2], 0xFF);
    EXPECT_TRUE(f.memory.Changed); // or Load and Clear would drop the edit without asking
    EXPECT_EQ(f.memory.Scroll.Position, 0);
    ASSERT_FALSE(f.memory.DisplayLines.empty());
    EXPECT_EQ(f.memory.DisplayLines[1].substr(0, 11), "0000: 0041 ");
}

TEST(CodeEditor, OkWithoutAChangeLeavesTheChangedFlag) {
    EditorFixture f(testchips::Mid14());
    f.Type(CodeGrid::ROM, 1, "\b\b\b\b3FFF\r"); // typed, but the same word
    EXPECT_FALSE(f.editor.Ok(f.memory, f.chip));
    EXPECT_FALSE(f.memory.Changed);
}

} // namespace
} // namespace bw
