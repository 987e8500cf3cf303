#pragma once
// A FileCommands with everything around it: a 14-bit chip, a code memory, scripted dialogs and
// prompter, hooks that record what they were told, and a temporary data directory with HEX files
// written by the program's own writer.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/file_commands.h"
#include "codemem/hex_writer.h"
#include "codemem/programming_size.h"
#include "codemem/writer_test_chips.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace bw {

class FileCommandsTest : public ::testing::Test {
  protected:
    FileCommandsTest()
        : files(memory, prompter, dialogs,
                FileCommandHooks{
                    [this] { return chipSelected; },
                    [this]() -> const ChipRecord& { return chip; },
                    [this] { ++fuseUpdates; },
                    [this] { ++fuseResets; },
                    [this](const std::string& s) { status.push_back(s); },
                    [this] { ++captionUpdates; },
                    [this] { ++viewUpdates; },
                },
                programDir()) {}

    static std::string programDir() { return "/nonexistent-program-dir/"; }

    std::string dataDir() const { return dir.path().string() + "/"; }

    // Writes a HEX file for the chip with the given ROM words (index, value) and ID text.
    std::string WriteHex(const std::string& name, std::vector<std::pair<int, int>> words,
                         const std::string& id = "1234", int fuse = 0x3FF1) {
        CodeMemory m;
        ResetCodeMemory(m, chip, true);
        for (auto [i, v] : words)
            m.ROM[i] = static_cast<std::uint16_t>(v);
        m.IdText = id;
        m.Fuse[0] = fuse;
        test::ScriptedPrompter p(test::Unscripted::No);
        const std::string path = dir.file(name);
        EXPECT_TRUE(SaveHexFileForChip(path, m, chip, SetProgrammingDataSize(m, chip), p));
        return path;
    }

    ChipRecord chip = testchips::Mid14();
    bool chipSelected = true;
    CodeMemory memory;
    test::ScriptedPrompter prompter{test::Unscripted::No};
    test::ScriptedFileDialogs dialogs;
    int fuseUpdates = 0, fuseResets = 0, captionUpdates = 0, viewUpdates = 0;
    std::vector<std::string> status;
    test::TempDir dir;
    FileCommands files;
};

} // namespace bw
