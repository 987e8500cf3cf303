// The files the program writes (a HEX file, pro.dat, chipinfo.cid, devlist.txt) when the program
// dies between writing and renaming, when the directory cannot take a file, and when the disk is
// full: the old file stays intact, the user gets the message, and nothing half-written counts as
// saved.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>

#include "app/chip_selection.h"
#include "app/settings.h"
#include "child_process.h"
#include "codemem/hex_writer.h"
#include "codemem/programming_size.h"
#include "common/text_file.h"
#include "support/chip_builder.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace bw::test {
namespace {

namespace fs = std::filesystem;

ChipRecord Chip14() {
    return ChipBuilder("16F84A", CoreTypeCode::BIT14_A).Rom(256).Eeprom(64).Fuses(1);
}

CodeMemory Code14(const ChipRecord& chip) {
    CodeMemory code;
    code.ROM.assign(static_cast<std::size_t>(chip.ROMsize), 0x3FFF);
    for (std::size_t i = 0; i < 200; ++i)
        code.ROM[i] = static_cast<std::uint16_t>(i * 37 & 0x3FFF);
    code.EEPROM.assign(static_cast<std::size_t>(chip.EEPROMsize), 0x5A);
    code.IdText = "12AB";
    code.Fuse = chip.FUSEblank;
    code.Fuse[0] = 0x3FF1;
    return code;
}

const std::string kStarterChipFile = std::string(BW_SOURCE_DIR) + "/resources/chipinfo.cid";

std::size_t RecordingCount(Prompter& p) {
    return static_cast<ScriptedPrompter&>(p).asked.size();
}

// One of the files the program writes, with the writer the program uses for it.
struct Writer {
    const char* label;
    const char* fileName;
    // Writes the file at path; true when the writer reports it saved. Messages go to prompter.
    std::function<bool(const std::string& path, Prompter& prompter)> write;
    const char* failureMessage; // the start of what the user is told on failure
};

std::vector<Writer> Writers() {
    return {
        {"hex", "code.hex",
         [](const std::string& path, Prompter& p) {
             const ChipRecord chip = Chip14();
             CodeMemory code = Code14(chip);
             return SaveHexFileForChip(path, code, chip, SetProgrammingDataSize(code, chip), p);
         },
         kSaveHexError},
        {"settings", "pro.dat",
         [](const std::string& path, Prompter& p) {
             Settings s;
             s.Port = 3;
             s.ChipName = "16F84A";
             s.Recent[0] = "/data/a.hex";
             return SaveSettingsAtShutdown(path, s, p);
         },
         "The settings could not be saved to "},
        {"chipinfo", "chipinfo.cid",
         [](const std::string& path, Prompter& p) {
             // The chip list editor's write-back: one chip toggled, the file written and loaded
             // again. The old file is the starter database, so the reload always has a file.
             const std::string dir = fs::path(path).parent_path().string() + "/";
             ChipListEditor editor;
             editor.SetLines(*ReadTextLines(kStarterChipFile));
             editor.SelectRow(0);
             editor.ToggleChosenRow();
             editor.ModifyChipList();
             ChipSelection selection;
             const std::size_t before = RecordingCount(p);
             const bool loaded = selection.FinishChipListEdit(dir, 1, editor, p);
             return loaded && RecordingCount(p) == before;
         },
         "chipinfo.cid could not be written"},
        {"devlist", "devlist.txt",
         [](const std::string& path, Prompter& p) {
             ChipSelection selection;
             const std::string dir = fs::path(path).parent_path().string() + "/";
             if (!selection.CheckAndLoadChipData(std::string(BW_SOURCE_DIR) + "/resources/", 1, p))
                 return false;
             return selection.DevList1Click(dir, p);
         },
         "devlist.txt could not be written"},
    };
}

const std::string kOld = "the file as it was before\r\n";

// What the file held before: chipinfo.cid is loaded again after its write, so it must be one.
std::string OldContent(const Writer& w) {
    return std::string(w.fileName) == "chipinfo.cid" ? *ReadWholeFile(kStarterChipFile) : kOld;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Everything in dir besides the named file.
std::vector<std::string> Leftovers(const std::string& dir, const std::string& keep) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
}

class FileFaults : public ::testing::TestWithParam<Writer> {};

TEST_P(FileFaults, KilledBeforeTheRenameLeavesTheOldFileIntact) {
    const Writer& w = GetParam();
    struct Kill {
        const char* label;
        int signal;
        std::function<ChildResult(const std::function<int()>&)> run;
    };
    const Kill kills[] = {
        {"while writing", SIGXFSZ,
         [](const auto& body) { return RunWithFileSizeLimit(10, true, body); }},
        {"at the sync", SIGSYS, [](const auto& body) { return RunKilledAt(Call::Fsync, body); }},
        {"at the rename", SIGSYS, [](const auto& body) { return RunKilledAt(Call::Rename, body); }},
    };
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.label);
        TempDir dir;
        const std::string path = dir.file(w.fileName);
        ASSERT_TRUE(WriteFileAtomic(path, OldContent(w)));
        const ChildResult r = kill.run([&] {
            ScriptedPrompter p(Unscripted::Ok);
            return w.write(path, p) ? 0 : 1;
        });
        ASSERT_EQ(r.signal, kill.signal) << "exited " << r.exited << " status " << r.status;
        EXPECT_EQ(ReadWholeFile(path), OldContent(w));
        // The killed writer left its temporary file; at the rename it held the whole new file.
        const auto left = Leftovers(dir.dir(), w.fileName);
        ASSERT_EQ(left.size(), 1u);
        if (kill.signal == SIGSYS) {
            ScriptedPrompter p(Unscripted::Ok);
            TempDir other;
            const std::string fresh = other.file(w.fileName);
            ASSERT_TRUE(WriteFileAtomic(fresh, OldContent(w)));
            ASSERT_TRUE(w.write(fresh, p));
            EXPECT_EQ(ReadWholeFile(dir.file(left[0])), ReadWholeFile(fresh));
        }
    }
}

TEST_P(FileFaults, ADirectoryThatTakesNoFileGivesTheMessage) {
    const Writer& w = GetParam();
    TempDir dir;
    // A regular file used as a directory: no file can be created below it, not even by root.
    ASSERT_TRUE(WriteFileAtomic(dir.file("plain"), "x"));
    for (const std::string& path :
         {dir.file("plain") + "/" + w.fileName, dir.file("missing") + "/" + w.fileName,
          std::string("/proc/bw-no-such-dir/") + w.fileName}) {
        SCOPED_TRACE(path);
        ScriptedPrompter p(Unscripted::Ok);
        EXPECT_FALSE(w.write(path, p));
        // The failure comes first; a chip list that cannot be loaded again then says so too.
        ASSERT_FALSE(p.asked.empty());
        EXPECT_TRUE(StartsWith(p.asked[0].text, w.failureMessage)) << p.asked[0].text;
        EXPECT_FALSE(FileExists(path));
    }
    EXPECT_EQ(Leftovers(dir.dir(), "plain"), std::vector<std::string>{});
}

TEST_P(FileFaults, AFullDiskGivesTheMessageAndKeepsTheOldFile) {
    const Writer& w = GetParam();
    // Exit status: 1 writer said saved, 2 no message or another one, 0 as it should be.
    const std::function<int(const std::string&)> saveFails = [&](const std::string& path) {
        ScriptedPrompter p(Unscripted::Ok);
        if (w.write(path, p)) return 1;
        if (p.asked.size() != 1 || !StartsWith(p.asked[0].text, w.failureMessage)) return 2;
        return 0;
    };
    struct Way {
        const char* label;
        std::function<ChildResult(const std::function<int()>&)> run;
    };
    const Way ways[] = {
        {"full from the start",
         [](const auto& body) { return RunWithFileSizeLimit(0, false, body); }},
        {"full after 16 bytes",
         [](const auto& body) { return RunWithFileSizeLimit(16, false, body); }},
        {"data lost at the sync",
         [](const auto& body) { return RunWithFailingCall(Call::Fsync, EIO, body); }},
        {"rename refused",
         [](const auto& body) { return RunWithFailingCall(Call::Rename, EROFS, body); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        TempDir dir;
        const std::string path = dir.file(w.fileName);
        ASSERT_TRUE(WriteFileAtomic(path, OldContent(w)));
        const ChildResult r = way.run([&] { return saveFails(path); });
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(ReadWholeFile(path), OldContent(w));
        EXPECT_EQ(Leftovers(dir.dir(), w.fileName), std::vector<std::string>{});
    }
}

int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// A writer that fails must not keep the temporary file open: the program may save many times.
TEST(AtomicWrite, AFailedWriteReleasesItsFile) {
    struct Way {
        const char* label;
        std::function<ChildResult(const std::function<int()>&)> run;
    };
    const Way ways[] = {
        {"write", [](const auto& body) { return RunWithFileSizeLimit(0, false, body); }},
        {"sync", [](const auto& body) { return RunWithFailingCall(Call::Fsync, EIO, body); }},
        {"rename", [](const auto& body) { return RunWithFailingCall(Call::Rename, EIO, body); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.label);
        TempDir dir;
        const std::string path = dir.file("pro.dat");
        const ChildResult r = way.run([&] {
            const int before = OpenDescriptors();
            for (int i = 0; i < 3; ++i)
                if (WriteFileAtomic(path, kOld)) return 1;
            return OpenDescriptors() == before ? 0 : 2;
        });
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(Leftovers(dir.dir(), ""), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileFaults, ::testing::ValuesIn(Writers()),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace bw::test
