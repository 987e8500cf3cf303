// File command flows through the real HEX reader, on files the program's own writer made.

#include "app/file_commands.h"

#include <fstream>

#include <gtest/gtest.h>

#include "app/recent_files.h"
#include "common/text_file.h"
#include "file_commands_fixture.h"

namespace bw {
namespace {

class LoadFlows : public FileCommandsTest {
  protected:
    void SetUp() override {
        a = WriteHex("a.hex", {{0, 0x0001}}, "1234", 0x3FF1);
        b = WriteHex("b.hex", {{0, 0x0002}, {1, 0x0022}}, "5678", 0x0000);
        c = WriteHex("c.hex", {{1, 0x0003}, {2, 0x0033}}, "9ABC", 0x1111);
    }

    void LoadABC() {
        dialogs.openAnswers = {a, b, c};
        files.LoadButtClick();
        files.Merge1Click();
        files.Merge1Click();
    }

    std::string a, b, c;
};

TEST_F(LoadFlows, LoadThenMergeTwo) {
    LoadABC();
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(files.FileList(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(files.Recent()[0], a + "+" + b + "+" + c);
    EXPECT_EQ(files.RecentCaptions()[0], " a.hex b.hex c.hex");
    EXPECT_EQ(MainWindowCaption("Birch-A v140904 ", files.FileList()),
              "Birch-A v140904  <a.hex> <b.hex> <c.hex>");
    EXPECT_EQ(dialogs.opened[0].title, "Open HEX File");
    EXPECT_EQ(dialogs.opened[1].title, "Merge HEX File");
    EXPECT_EQ(dialogs.opened[1].startDir, dataDir()); // the directory of the file loaded
    EXPECT_EQ(files.DataDirectory(), dataDir());

    // Each word from the first file that gives it; ID and fuses from the loaded file.
    EXPECT_EQ(memory.ROM[0], 0x0001);
    EXPECT_EQ(memory.ROM[1], 0x0022);
    EXPECT_EQ(memory.ROM[2], 0x0033);
    EXPECT_EQ(memory.ROM[3], 0x3FFF);
    EXPECT_EQ(memory.IdText, "1234");
    EXPECT_EQ(memory.Fuse[0], 0x3FF1);
    EXPECT_FALSE(memory.DisplayLines.empty());
    EXPECT_EQ(fuseUpdates, 3);
    EXPECT_EQ(status.back(), "Ready");
}

TEST_F(LoadFlows, RefreshReloadsInOrderAndSeesNewContent) {
    LoadABC();
    // b now gives word 2 as well; c's word 2 must still lose to it, a's word 0 still wins.
    WriteHex("b.hex", {{0, 0x0002}, {1, 0x0022}, {2, 0x0222}}, "5678", 0x0000);
    memory.ROM[5] = 0x1234; // not from any file: a reload drops it
    files.Refresh1Click();
    EXPECT_EQ(files.FileList(), (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(memory.ROM[0], 0x0001);
    EXPECT_EQ(memory.ROM[2], 0x0222);
    EXPECT_EQ(memory.ROM[5], 0x3FFF);
    EXPECT_EQ(memory.IdText, "1234");
    EXPECT_EQ(files.Recent()[0], a + "+" + b + "+" + c); // a reload adds no recent entry
    EXPECT_EQ(dialogs.opened.size(), 3u);
}

TEST_F(LoadFlows, MergeIntoEmptyMemoryIsALoad) {
    files.SetRecentEntries({"/old/x.hex", "?", "?", "?"});
    dialogs.openAnswers = {b};
    files.Merge1Click();
    EXPECT_EQ(dialogs.opened[0].title, "Open HEX File");
    EXPECT_EQ(files.FileList(), std::vector<std::string>{b});
    EXPECT_EQ(files.Recent(), (RecentEntries{b, "/old/x.hex", "?", "?"}));
    EXPECT_EQ(memory.IdText, "5678"); // a load takes the ID
}

TEST_F(LoadFlows, LoadingEntryOneAgainLeavesTheEntries) {
    const RecentEntries entries{a, "/old/y.hex", "/old/z.hex", "?"};
    files.SetRecentEntries(entries);
    dialogs.openAnswers = {a};
    files.LoadButtClick();
    EXPECT_EQ(files.Recent(), entries);
}

// A merge that fails takes nothing away: one box names the file and why, and the code memory,
// the file list and the recent entries stay as the loads before left them.
TEST_F(LoadFlows, FailedMergeKeepsWhatWasLoaded) {
    const std::string bad = dir.file("bad.hex");
    ASSERT_TRUE(WriteFileAtomic(bad, ":10000000FFFF\r\n:00000001FF\r\n"));
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {bad, "Error in HEX file - line 0"},
        {dir.file("gone.hex"), "The file does not exist."},
    };
    for (const auto& c : cases) {
        prompter.asked.clear();
        dialogs.openAnswers = {a, b, c.file};
        files.LoadButtClick();
        files.Merge1Click();
        memory.Changed = true; // an edit made since
        const CodeMemory before = memory;
        const int captions = captionUpdates;
        files.Merge1Click();
        ASSERT_EQ(prompter.asked.size(), 1u) << c.file;
        EXPECT_EQ(prompter.asked[0].kind, MsgKind::Error);
        const std::string& text = prompter.asked[0].text;
        EXPECT_EQ(text.rfind(c.file + " was not merged.\r\r" + c.reason, 0), 0u) << text;
        EXPECT_EQ(memory.ROM, before.ROM);
        EXPECT_EQ(memory.IdText, before.IdText);
        EXPECT_EQ(memory.Fuse, before.Fuse);
        EXPECT_TRUE(memory.Changed);
        EXPECT_EQ(files.FileList(), (std::vector<std::string>{a, b}));
        EXPECT_EQ(files.Recent()[0], a + "+" + b); // the failed file never joined the entry
        EXPECT_EQ(captionUpdates, captions + 1); // the same caption drawn again
        memory.Changed = false;
    }
}

TEST_F(LoadFlows, RecentEntryThreeBecomesEntryOneAndLoads) {
    files.SetRecentEntries({c, "/gone/x.hex", a + "+" + b, "/gone/w.hex"});
    files.RecentFile1Click(2);
    EXPECT_EQ(files.Recent(), (RecentEntries{a + "+" + b, c, "/gone/x.hex", "/gone/w.hex"}));
    EXPECT_EQ(files.FileList(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(memory.ROM[0], 0x0001);
    EXPECT_EQ(memory.ROM[1], 0x0022);
    EXPECT_EQ(files.DataDirectory(), dataDir());
}

TEST_F(LoadFlows, EepromOverrideReloadsAtOnce) {
    LoadABC();
    WriteHex("a.hex", {{0, 0x0777}}, "1234", 0x3FF1);
    files.EepLineModeClick();
    EXPECT_TRUE(files.EepLineMode());
    EXPECT_EQ(memory.ROM[0], 0x0777);
    EXPECT_EQ(files.FileList().size(), 3u);
}

TEST_F(LoadFlows, AutoUpdateBeforeProgramming) {
    LoadABC();
    WriteHex("a.hex", {{0, 0x0555}}, "1234", 0x3FF1);
    files.AutoUpdateFiles1Click(); // off: nothing is reloaded
    EXPECT_TRUE(files.UpdateFilesBeforeProgramming());
    EXPECT_EQ(memory.ROM[0], 0x0001);
    files.AutoUpdateFiles1Click();
    EXPECT_TRUE(files.UpdateFilesBeforeProgramming());
    EXPECT_EQ(memory.ROM[0], 0x0555);

    std::filesystem::remove(c); // a missing file stops programming
    EXPECT_FALSE(files.UpdateFilesBeforeProgramming());
    EXPECT_TRUE(memory.empty());
    EXPECT_TRUE(files.FileList().empty());
}

TEST_F(LoadFlows, SaveLoadRoundTrip) {
    LoadABC();
    memory.EEPROM[0] = 0x41;
    memory.EEPROM[9] = 0x42;
    memory.Fuse[0] = 0x3FF2;
    const CodeMemory before = memory;
    dialogs.saveAnswers = {dir.file("all.hex")};
    ASSERT_TRUE(files.SaveButtClick());
    EXPECT_EQ(files.FileList(), std::vector<std::string>{dir.file("all.hex")});
    EXPECT_EQ(files.Recent()[0], dir.file("all.hex"));
    EXPECT_EQ(files.Recent()[1], a + "+" + b + "+" + c);

    ASSERT_TRUE(files.LoadMultipleHexFiles());
    EXPECT_EQ(memory.ROM, before.ROM);
    EXPECT_EQ(memory.EEPROM, before.EEPROM);
    EXPECT_EQ(memory.IdText, before.IdText);
    EXPECT_EQ(memory.Fuse[0], 0x3FF2);
}

} // namespace
} // namespace bw
