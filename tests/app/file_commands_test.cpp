// File command flows that do not depend on what a HEX file holds.

#include "app/file_commands.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "file_commands_fixture.h"

namespace bw {
namespace {

TEST(IsChipSelected, ShowsTheMessageOnlyWithoutAChip) {
    test::ScriptedPrompter p(test::Unscripted::No);
    EXPECT_TRUE(IsChipSelected(true, p));
    EXPECT_TRUE(p.asked.empty());
    EXPECT_FALSE(IsChipSelected(false, p));
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].kind, MsgKind::Information);
    EXPECT_EQ(p.asked[0].text, "Please select a processor");
}

TEST_F(FileCommandsTest, StartsInTheProgramDirectoryWithNoRecentFiles) {
    EXPECT_EQ(files.DataDirectory(), programDir());
    EXPECT_EQ(files.DialogDirectory(), programDir());
    EXPECT_TRUE(files.AutoUpdateFiles1());
    EXPECT_FALSE(files.EepLineMode());
    for (const auto& c : files.RecentCaptions())
        EXPECT_EQ(c, "");
}

TEST_F(FileCommandsTest, CommandsWithoutAChip) {
    chipSelected = false;
    files.LoadButtClick();
    files.SaveButtClick();
    files.Merge1Click();
    files.SetRecentEntries({"/x/a.hex", "?", "?", "?"});
    files.RecentFile1Click(0);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>(4, "Please select a processor"));
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_TRUE(dialogs.saved.empty());

    // Refresh and the reload before programming refuse without a word.
    prompter.asked.clear();
    files.SetFileNamesListFromFile("/x/a.hex");
    EXPECT_FALSE(files.LoadMultipleHexFiles());
    EXPECT_FALSE(files.UpdateFilesBeforeProgramming());
    files.AutoUpdateFiles1Click();
    EXPECT_TRUE(files.UpdateFilesBeforeProgramming()); // no reload asked for
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(FileCommandsTest, FileSaveQueryAnswers) {
    EXPECT_TRUE(files.FileSaveQuery(true)); // unchanged data: no question
    EXPECT_TRUE(prompter.asked.empty());

    ResetCodeMemory(memory, chip, true);
    memory.Changed = true;

    prompter.answers.push_back(MsgAnswer::Cancel);
    EXPECT_FALSE(files.FileSaveQuery(true));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(prompter.asked[0].text, "Data file has changed. Do you wish to save it?");
    EXPECT_EQ(prompter.asked[0].buttons, MsgButtons::YesNoCancel);

    prompter.answers.push_back(MsgAnswer::No);
    EXPECT_TRUE(files.FileSaveQuery(false));
    EXPECT_EQ(prompter.asked[1].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(dialogs.saved.empty());

    // Yes saves; a save dialog that is cancelled stops the caller (the data is not written).
    prompter.answers.push_back(MsgAnswer::Yes);
    EXPECT_FALSE(files.FileSaveQuery(false));
    EXPECT_EQ(dialogs.saved.size(), 1u);
    EXPECT_TRUE(memory.Changed);

    prompter.answers.push_back(MsgAnswer::Yes);
    dialogs.saveAnswers.push_back(dir.file("saved.hex"));
    EXPECT_TRUE(files.FileSaveQuery(true));
    EXPECT_TRUE(FileExists(dir.file("saved.hex")));
    EXPECT_FALSE(memory.Changed);
}

TEST_F(FileCommandsTest, CancelToTheSaveQuestionBeforeLoadChangesNothing) {
    ResetCodeMemory(memory, chip, true);
    memory.ROM[3] = 0x1234;
    memory.Changed = true;
    files.SetFileNamesListFromFile("/d/a.hex");
    const CodeMemory before = memory;
    prompter.answers.push_back(MsgAnswer::Cancel);
    files.LoadButtClick();
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(memory.ROM, before.ROM);
    EXPECT_TRUE(memory.Changed);
    EXPECT_EQ(files.FileList(), std::vector<std::string>{"/d/a.hex"});
}

TEST_F(FileCommandsTest, CancelledOpenDialogChangesNothing) {
    ResetCodeMemory(memory, chip, true);
    memory.ROM[3] = 0x1234;
    files.SetFileNamesListFromFile("/d/a.hex");
    files.LoadButtClick();
    files.Merge1Click();
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[0].title, "Open HEX File");
    EXPECT_EQ(dialogs.opened[1].title, "Merge HEX File");
    EXPECT_EQ(memory.ROM[3], 0x1234);
    EXPECT_EQ(files.FileList(), std::vector<std::string>{"/d/a.hex"});

    // Merge into empty memory is a load, and a cancelled one leaves the memory empty.
    CodeMemory empty;
    memory = empty;
    files.Merge1Click();
    EXPECT_EQ(dialogs.opened.back().title, "Open HEX File");
    EXPECT_TRUE(memory.empty());
}

TEST_F(FileCommandsTest, NothingToSave) {
    files.SaveButtClick();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Nothing to save"});
    EXPECT_EQ(prompter.asked[0].kind, MsgKind::Information);
    EXPECT_TRUE(dialogs.saved.empty());
}

TEST_F(FileCommandsTest, SaveRecordsTheFile) {
    files.SetRecentEntries({"/old/a.hex+/old/b.hex", "/old/c.hex", "?", "?"});
    files.SetFileNamesListFromFile("/old/a.hex+/old/b.hex");
    ResetCodeMemory(memory, chip, true);
    memory.ROM[0] = 0x2805;
    memory.Changed = true;
    dialogs.saveAnswers.push_back(dir.file("out.hex"));
    EXPECT_TRUE(files.SaveButtClick());

    EXPECT_EQ(dialogs.saved, std::vector<std::string>{"/old/"});
    EXPECT_EQ(files.FileList(), std::vector<std::string>{dir.file("out.hex")});
    EXPECT_EQ(files.Recent(),
              (RecentEntries{dir.file("out.hex"), "/old/a.hex+/old/b.hex", "/old/c.hex", "?"}));
    EXPECT_EQ(files.RecentCaptions()[0], " out.hex");
    EXPECT_EQ(files.DataDirectory(), dataDir());
    EXPECT_FALSE(memory.Changed);
    EXPECT_EQ(status, (std::vector<std::string>{"Saving...", "Program Ready"}));
    EXPECT_EQ(captionUpdates, 1);
    EXPECT_EQ(ReadWholeFile(dir.file("out.hex")).value_or("").substr(0, 13), ":100000000528");
}

TEST_F(FileCommandsTest, FailedSaveKeepsFileListRecentAndChangedFlag) {
    files.SetRecentEntries({"/old/a.hex", "?", "?", "?"});
    files.SetFileNamesListFromFile("/old/a.hex");
    ResetCodeMemory(memory, chip, true);
    memory.ROM[0] = 0;
    memory.Changed = true;
    dialogs.saveAnswers.push_back(dir.file("no-such-dir/out.hex"));
    EXPECT_FALSE(files.SaveButtClick());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"A problem occurred while trying to save the HEX file"});
    EXPECT_EQ(files.FileList(), std::vector<std::string>{"/old/a.hex"});
    EXPECT_EQ(files.Recent()[0], "/old/a.hex");
    EXPECT_EQ(files.DataDirectory(), "/old/");
    EXPECT_TRUE(memory.Changed);
    EXPECT_EQ(status.back(), "Program Ready");
}

TEST_F(FileCommandsTest, SixteenBitSavePadsTheIdField) {
    chip = testchips::High16();
    ResetCodeMemory(memory, chip, true);
    memory.ROM[0] = 0;
    memory.IdText = "AB";
    dialogs.saveAnswers.push_back(dir.file("id.hex"));
    EXPECT_TRUE(files.SaveButtClick());
    EXPECT_EQ(memory.IdText, "FFFFFFAB");
    EXPECT_EQ(ReadWholeFile(dir.file("id.hex")).value_or("").substr(0, 15), ":020000040000FA");
}

TEST_F(FileCommandsTest, RelativeDialogAnswersAreTakenInTheDialogsDirectory) {
    files.SetRecentEntries({dir.file("a.hex"), "?", "?", "?"});
    ResetCodeMemory(memory, chip, true);
    memory.ROM[0] = 0;
    dialogs.saveAnswers.push_back("rel.hex");
    EXPECT_TRUE(files.SaveButtClick());
    EXPECT_EQ(dialogs.saved, std::vector<std::string>{dataDir()});
    EXPECT_TRUE(FileExists(dir.file("rel.hex")));
    EXPECT_EQ(files.FileList(), std::vector<std::string>{dir.file("rel.hex")});
}

TEST_F(FileCommandsTest, MissingFileAtReloadResetsSilently) {
    ResetCodeMemory(memory, chip, true);
    memory.ROM[0] = 0x1111;
    files.SetFileNamesListFromFile(dir.file("gone.hex") + "+" + dir.file("gone2.hex"));
    EXPECT_FALSE(files.LoadMultipleHexFiles());
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(memory.empty());
    EXPECT_TRUE(files.FileList().empty());
    EXPECT_EQ(status.back(), "Ready");
}

TEST_F(FileCommandsTest, ClearForgetsEverythingAfterTheQuestion) {
    ResetCodeMemory(memory, chip, true);
    memory.Changed = true;
    files.SetFileNamesListFromFile("/d/a.hex");
    prompter.answers.push_back(MsgAnswer::Cancel);
    files.Clear1Click();
    EXPECT_FALSE(memory.empty());
    EXPECT_EQ(files.FileList().size(), 1u);

    prompter.answers.push_back(MsgAnswer::No);
    files.Clear1Click();
    EXPECT_TRUE(memory.empty());
    EXPECT_TRUE(files.FileList().empty());
    EXPECT_FALSE(memory.Changed);
    EXPECT_EQ(captionUpdates, 1);
    EXPECT_GE(fuseResets, 1);
}

TEST_F(FileCommandsTest, RecentItemWithEmptyCaptionDoesNothing) {
    files.SetRecentEntries({dir.file("a.hex"), "?", "?", "?"});
    files.RecentFile1Click(1);
    EXPECT_EQ(files.Recent()[0], dir.file("a.hex"));
    EXPECT_TRUE(files.FileList().empty());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(FileCommandsTest, RecentEntriesSetTheDataDirectory) {
    files.SetRecentEntries({"/one/a.hex+/two/b.hex", "/three/c.hex", "?", "?"});
    EXPECT_EQ(files.DataDirectory(), "/two/");
    EXPECT_EQ(files.RecentCaptions()[0], " a.hex b.hex");
    EXPECT_EQ(files.RecentCaptions()[1], " c.hex");
    EXPECT_EQ(files.RecentCaptions()[2], "");
    files.SetRecentEntries({"?", "?", "?", "?"});
    EXPECT_EQ(files.DataDirectory(), "");
    EXPECT_EQ(files.DialogDirectory(), programDir());
}

} // namespace
} // namespace bw
