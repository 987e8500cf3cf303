#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/windows/chip_list_editor.h"
#include "chipdb/chip_fixture.h"
#include "common/text_file.h"
#include "support/scripted_prompter.h"

namespace bw {
namespace {

using test::Entry16F84A;
using test::EntryNamed;
using test::EntryWith;
using test::JoinEntries;
using test::ScriptedPrompter;
using test::Unscripted;

std::vector<std::string> ThreeEntries() {
    return JoinEntries(
        {EntryWith("INCLUDE=", "include = y", EntryWith("CHIPNAME=", "ChipName = pic16f84a")),
         EntryWith("INCLUDE=", "INCLUDE=N", EntryNamed("16F628")), EntryNamed("16F877A")});
}

TEST(ChipListEditor, RowsShowTheFileNotTheChipList) {
    ChipListEditor editor;
    auto lines = ThreeEntries();
    lines.push_back("");
    lines.push_back("CHIPNAME=LAST"); // the file's last line gets no row
    editor.SetLines(lines);
    ASSERT_EQ(editor.Rows().size(), 3u);
    EXPECT_EQ(editor.Rows()[0].name, "PIC16F84");
    EXPECT_EQ(editor.Rows()[0].included, 'Y');
    EXPECT_EQ(editor.Rows()[1].included, 'N');
    EXPECT_EQ(editor.Rows()[2].name, "16F877A");
    EXPECT_EQ(editor.Lines(), lines); // as read
    EXPECT_FALSE(editor.Changed());
}

TEST(ChipListEditor, ClosingWithoutAToggleAsksNothing) {
    ChipListEditor editor;
    editor.SetLines(ThreeEntries());
    editor.ToggleChosenRow(); // no row chosen: nothing happens
    editor.SelectRow(7);      // no such row
    editor.ToggleChosenRow();
    ScriptedPrompter prompter(Unscripted::Yes);
    editor.CloseQuery(prompter);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_FALSE(editor.Changed());
}

TEST(ChipListEditor, YesWritesOnlyTheRowsOwnIncludeLines) {
    const auto lines = ThreeEntries();
    ChipListEditor editor;
    editor.SetLines(lines);
    editor.SelectRow(2);
    editor.ToggleChosenRow();
    editor.ToggleChosenRow(); // forgotten after the first toggle
    EXPECT_EQ(editor.Rows()[2].included, 'N');
    ScriptedPrompter prompter(Unscripted::Yes);
    editor.CloseQuery(prompter);
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Chip list has changed.\r\rSave changes?"});
    EXPECT_TRUE(editor.Changed());

    auto expected = lines;
    expected[1] = "INCLUDE=Y"; // every row's INCLUDE line in its plain form
    expected[43] = "INCLUDE=N";
    EXPECT_EQ(editor.Lines(), expected);
}

TEST(ChipListEditor, TogglingTwiceStillCountsAsAChange) {
    ChipListEditor editor;
    editor.SetLines(ThreeEntries());
    for (int i = 0; i < 2; ++i) {
        editor.SelectRow(1);
        editor.ToggleChosenRow();
    }
    ScriptedPrompter yes(Unscripted::Yes);
    editor.CloseQuery(yes);
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_TRUE(editor.Changed());
    EXPECT_EQ(editor.Lines()[24], "INCLUDE=N");
}

TEST(ChipListEditor, NoDiscardsTheChanges) {
    ChipListEditor editor;
    editor.SetLines(ThreeEntries());
    editor.SelectRow(0);
    editor.ToggleChosenRow();
    ScriptedPrompter no(Unscripted::No);
    editor.CloseQuery(no);
    EXPECT_FALSE(editor.Changed());
    EXPECT_EQ(editor.Lines(), ThreeEntries());
}

TEST(ChipListEditor, AnIncludeLineElsewhereIsNeverOverwritten) {
    // An entry closed by an INCLUDE line, and an entry whose INCLUDE line is missing: pairing by
    // order would write row values onto the wrong lines.
    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628"), EntryNamed("16F877A")});
    lines[22] = "INCLUDE=Y";         // closing line of the first entry
    lines.erase(lines.begin() + 24); // the second entry's INCLUDE line
    ChipListEditor editor;
    editor.SetLines(lines);
    ASSERT_EQ(editor.Rows().size(), 3u);
    EXPECT_EQ(editor.Rows()[1].included, 'N');
    editor.SelectRow(0);
    editor.ToggleChosenRow();
    editor.SelectRow(1);
    editor.ToggleChosenRow();
    editor.ModifyChipList();
    auto expected = lines;
    expected[1] = "INCLUDE=N";
    EXPECT_EQ(editor.Lines(), expected);
}

TEST(DevList, OneNamePerLine) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-devlist-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/devlist.txt";
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    EXPECT_TRUE(WriteDevList(path, {"16F84A", "PIC16F87"}));
    EXPECT_EQ(ReadWholeFile(path), "16F84A\r\nPIC16F87\r\n");
    EXPECT_FALSE(WriteDevList(pattern + "/missing/devlist.txt", {"16F84A"}));
    std::filesystem::remove_all(pattern);
}

} // namespace
} // namespace bw
