// The Edit Chip List command end to end: the file read, toggled, written back and loaded again.

#include <gtest/gtest.h>

#include "app/chip_selection.h"
#include "app/socket_picture.h"
#include "chipdb/chip_fixture.h"
#include "common/text_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace bw {
namespace {

using test::Entry16F84A;
using test::EntryNamed;
using test::JoinEntries;
using test::ScriptedPrompter;
using test::Unscripted;

TEST(ChipListEdit, AMissingFileEndsTheCommand) {
    test::TempDir dir;
    ChipSelection sel;
    ChipListEditor editor;
    ScriptedPrompter prompter(Unscripted::Yes);
    EXPECT_FALSE(sel.OpenChipListEditor(dir.dir(), editor, prompter));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"chipinfo.cid file is missing"});
}

TEST(ChipListEdit, ExcludingAChipRewritesOnlyItsIncludeLine) {
    test::TempDir dir;
    // LF line ends and lower-case keys, as a hand-edited file may have them.
    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628"), EntryNamed("16F877A")});
    lines[0] = "chipname = 16f84a";
    std::string original;
    for (const auto& l : lines)
        original += l + "\n";
    ASSERT_TRUE(WriteFileAtomic(dir.file("chipinfo.cid"), original));

    ChipSelection sel;
    ScriptedPrompter prompter(Unscripted::Yes);
    ASSERT_TRUE(sel.CheckAndLoadChipData(dir.dir(), 1, prompter));
    ASSERT_TRUE(sel.SelectTheChip(1, false, prompter));
    ChipListEditor editor;
    ASSERT_TRUE(sel.OpenChipListEditor(dir.dir(), editor, prompter));
    editor.SelectRow(1);
    editor.ToggleChosenRow();
    editor.CloseQuery(prompter);
    ASSERT_TRUE(sel.FinishChipListEdit(dir.dir(), 1, editor, prompter));

    EXPECT_EQ(sel.ChipSelectItems(), (std::vector<std::string>{"16F84A", "16F877A"}));
    EXPECT_FALSE(sel.IsChipSelected());
    // Written back with CR LF line ends; every line as it was but the toggled one.
    auto expected = lines;
    expected[24] = "INCLUDE=N";
    std::string written;
    for (const auto& l : expected)
        written += l + "\r\n";
    EXPECT_EQ(ReadWholeFile(dir.file("chipinfo.cid")), written);
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Chip list has changed.\r\rSave changes?"});
}

TEST(ChipListEdit, AnsweringNoWritesNothing) {
    test::TempDir dir;
    const auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    ASSERT_TRUE(WriteTextLinesAtomic(dir.file("chipinfo.cid"), lines));
    const auto before = ReadWholeFile(dir.file("chipinfo.cid"));
    ChipSelection sel;
    ScriptedPrompter prompter(Unscripted::No);
    ASSERT_TRUE(sel.CheckAndLoadChipData(dir.dir(), 1, prompter));
    ASSERT_TRUE(sel.SelectTheChip(0, false, prompter));
    ChipListEditor editor;
    ASSERT_TRUE(sel.OpenChipListEditor(dir.dir(), editor, prompter));
    editor.SelectRow(0);
    editor.ToggleChosenRow();
    editor.CloseQuery(prompter);
    EXPECT_TRUE(sel.FinishChipListEdit(dir.dir(), 1, editor, prompter));
    EXPECT_EQ(ReadWholeFile(dir.file("chipinfo.cid")), before);
    EXPECT_TRUE(sel.IsChipSelected()); // nothing reloaded
}

TEST(ChipListEdit, ExcludingEveryChipEndsTheProgram) {
    test::TempDir dir;
    ASSERT_TRUE(WriteTextLinesAtomic(dir.file("chipinfo.cid"), Entry16F84A()));
    ChipSelection sel;
    ScriptedPrompter prompter(Unscripted::Yes);
    ASSERT_TRUE(sel.CheckAndLoadChipData(dir.dir(), 1, prompter));
    ChipListEditor editor;
    ASSERT_TRUE(sel.OpenChipListEditor(dir.dir(), editor, prompter));
    editor.SelectRow(0);
    editor.ToggleChosenRow();
    editor.CloseQuery(prompter);
    EXPECT_FALSE(sel.FinishChipListEdit(dir.dir(), 1, editor, prompter));
    EXPECT_EQ(prompter.last(), "Chip configuration file contains no chip information");
    EXPECT_TRUE(sel.ChipSelectItems().empty());
}

TEST(ChipListEdit, AnInstallThatCannotBeWrittenGetsItsCopyInTheConfigurationDirectory) {
    // The file beside the executable cannot be written: the rewritten file goes to the directory
    // the program writes to and is the one read from then on. A failed write keeps reading the
    // old file, so the chip list survives.
    test::TempDir install;
    test::TempDir config;
    const auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    ASSERT_TRUE(WriteTextLinesAtomic(install.file("chipinfo.cid"), lines));
    const auto before = ReadWholeFile(install.file("chipinfo.cid"));
    for (const bool writable : {true, false}) {
        ProgramPaths paths{install.dir(), writable ? config.dir() : config.dir() + "missing/"};
        ChipSelection sel;
        ScriptedPrompter prompter(Unscripted::Yes);
        ASSERT_TRUE(sel.CheckAndLoadChipData(paths.ReadDir, 1, prompter));
        ChipListEditor editor;
        ASSERT_TRUE(sel.OpenChipListEditor(paths.ReadDir, editor, prompter));
        editor.SelectRow(1);
        editor.ToggleChosenRow();
        editor.CloseQuery(prompter);
        EXPECT_TRUE(sel.FinishChipListEdit(paths, 1, editor, prompter));
        EXPECT_EQ(ReadWholeFile(install.file("chipinfo.cid")), before);
        if (writable) {
            EXPECT_EQ(paths.ReadDir, config.dir());
            EXPECT_EQ(sel.ChipSelectItems(), std::vector<std::string>{"16F84A"});
        } else {
            EXPECT_EQ(paths.ReadDir, install.dir());
            EXPECT_TRUE(prompter.last().starts_with("chipinfo.cid could not be written"));
            EXPECT_EQ(sel.ChipSelectItems(), (std::vector<std::string>{"16F84A", "16F628"}));
        }
    }
}

TEST(DevList, WritesTheChipList) {
    test::TempDir dir;
    ASSERT_TRUE(WriteTextLinesAtomic(dir.file("chipinfo.cid"),
                                     JoinEntries({Entry16F84A(), EntryNamed("PIC16F877A")})));
    ChipSelection sel;
    ScriptedPrompter prompter(Unscripted::Yes);
    ASSERT_TRUE(sel.CheckAndLoadChipData(dir.dir(), 1, prompter));
    EXPECT_TRUE(sel.DevList1Click(dir.dir(), prompter));
    EXPECT_EQ(ReadWholeFile(dir.file("devlist.txt")), "16F84A\r\nPIC16F87\r\n");
    EXPECT_FALSE(sel.DevList1Click(dir.dir() + "missing/", prompter));
    EXPECT_TRUE(prompter.last().starts_with("devlist.txt could not be written."));
}

TEST(SocketPicture, ByCodeIcspAndModel) {
    struct Case {
        int code;
        bool icsp;
        int model;
        const char* picture;
    };
    const Case cases[] = {
        {-1, true, 1, "sockets"}, {0, false, 0, "icspalder"}, {2, true, 5, "icsprowan"},
        {2, true, 3, "icsp"},     {1, false, 1, "pin811"},    {1, false, 2, "pin813"},
        {2, false, 1, "pin18"},   {3, false, 1, "pin28n"},    {4, false, 1, "pin28w"},
        {5, false, 1, "pin40"},   {8, false, 1, "pin1411"},   {8, false, 4, "pin1413"},
        {9, false, 1, "pin840"},  {9, false, 0, "pin837"},    {6, false, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocketPictureName(c.code, c.icsp, c.model), c.picture)
            << c.code << ' ' << c.icsp << ' ' << c.model;
}

} // namespace
} // namespace bw
