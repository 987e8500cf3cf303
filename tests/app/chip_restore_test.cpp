#include <gtest/gtest.h>

#include "app/chip_restore.h"
#include "app/command_line.h"
#include "app/settings.h"

namespace bw {
namespace {

const std::vector<std::string> kList = {"12C508", "16C84", "16F84A", "16F628", "PIC18X"};

TEST(ChipRestore, FindChipCBText) {
    EXPECT_EQ(FindChipCBText(kList, "16F84A"), 2);
    EXPECT_EQ(FindChipCBText(kList, "PIC16F84A"), 2);
    EXPECT_EQ(FindChipCBText(kList, "16f84a"), -1); // the caller upper-cases
    EXPECT_EQ(FindChipCBText(kList, "PIC18X"), -1); // "PIC" goes from the name, not the entry
    EXPECT_EQ(FindChipCBText(kList, "PICPIC18X"), 4);
    EXPECT_EQ(FindChipCBText(kList, ""), -1);
    EXPECT_EQ(FindChipCBText({}, "16F84A"), -1);
    EXPECT_EQ(CommandLineChipName("pic16f84a"), "16F84A");
    EXPECT_EQ(CommandLineChipName("Pic16f84a"), "16F84A");
}

TEST(ChipRestore, StoredChipOnlyWhileTheListIsTheSame) {
    const int n = static_cast<int>(kList.size());
    const struct {
        StoredChip stored;
        std::optional<std::string> cmd;
        int expected;
    } cases[] = {
        {{n, 2, "16F84A"}, std::nullopt, 2},
        {{n, -1, ""}, std::nullopt, -1},
        {{-1, 2, "16F84A"}, std::nullopt, -1},    // no pro.dat
        {{n + 1, 2, "16F84A"}, std::nullopt, -1}, // a chip was included meanwhile
        {{n - 1, 2, "16F84A"}, std::nullopt, -1}, // name still there, count differs
        {{n, 3, "16F84A"}, std::nullopt, -1},     // another name at the index
        {{n, n, "16F84A"}, std::nullopt, -1},     // index past the list
        {{n, -3, "16F84A"}, std::nullopt, -1},    // negative index names no entry
        {{n, 0, "12C508"}, std::nullopt, 0},
        // The command line's chip replaces the stored one when the list has it.
        {{n, 0, "12C508"}, "pic16f628", 3},
        {{n, 0, "12C508"}, "16F628", 3},
        {{n, 0, "12C508"}, "nosuchchip", 0},
        {{n, -1, ""}, "16f84a", 2},
        {{-1, -1, ""}, "16F84A", -1}, // no pro.dat: not even the named chip
        {{n + 1, 0, "12C508"}, "16F84A", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChipToRestore(kList, c.stored, c.cmd), c.expected)
            << c.stored.count << "/" << c.stored.index << "/" << c.stored.name << " cmd "
            << c.cmd.value_or("-");
}

TEST(ChipRestore, FinderResultIsRangeChecked) {
    const int n = static_cast<int>(kList.size());
    const ChipFinder wild = [](std::string_view) { return 99; };
    EXPECT_EQ(ChipToRestore(kList, {n, 2, "16F84A"}, std::string("X"), wild), -1);
    const ChipFinder seen = [](std::string_view name) {
        EXPECT_EQ(name, "PIC16F84A"); // upper-cased, "PIC" left for the finder to drop
        return 2;
    };
    EXPECT_EQ(ChipToRestore(kList, {n, 0, "12C508"}, std::string("pic16f84a"), seen), 2);
}

// Why a chip the command line names is not the one selected: it is not listed, or the list
// cannot be shown to be the one of the last run.
TEST(ChipRestore, NamedChipThatIsNotSelectedHasItsReason) {
    const int n = static_cast<int>(kList.size());
    const struct {
        StoredChip stored;
        std::optional<std::string> cmd;
        std::optional<NamedChipProblem> expected;
    } cases[] = {
        {{n, 0, "12C508"}, std::nullopt, std::nullopt},
        {{n, 0, "12C508"}, "pic16f628", std::nullopt},
        {{n, -1, ""}, "16F84A", std::nullopt},
        {{n, 0, "12C508"}, "16F84", NamedChipProblem::NotListed},
        {{-1, -1, ""}, "16F84", NamedChipProblem::NotListed},
        {{-1, -1, ""}, "16F84A", NamedChipProblem::NoEarlierRun},
        {{n + 1, 0, "12C508"}, "16F84A", NamedChipProblem::ListChanged},
        {{n - 1, 2, "16F84A"}, "16F84A", NamedChipProblem::ListChanged},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNamedChip(kList, c.stored, c.cmd), c.expected)
            << c.stored.count << "/" << c.stored.index << " cmd " << c.cmd.value_or("-");
    EXPECT_EQ(NamedChipNotice("16F84", NamedChipProblem::NotListed).rfind(
                  "The chip 16F84 named on the command line was not selected: it is not in the "
                  "chip list.\r\r",
                  0),
              0u);
    EXPECT_EQ(NamedChipStatus("16F84A", NamedChipProblem::ListChanged),
              "16F84A not selected: chip list changed");
}

// The start-up's view of a full command line: file.hex 16F84A /F /Q 2 with a matching pro.dat.
TEST(ChipRestore, FullCommandLineWithMatchingSettings) {
    Settings stored;
    stored.ChipCount = static_cast<int>(kList.size());
    stored.ChipIndex = 0;
    stored.ChipName = "12C508";
    stored.Port = 5;
    const CommandLine cl = ParseCommandLine({"file.hex", "16F84A", "/F", "/Q", "2"},
                                            [](const std::string& p) { return p == "file.hex"; });
    const int chip =
        ChipToRestore(kList, {stored.ChipCount, stored.ChipIndex, stored.ChipName}, cl.ChipName);
    EXPECT_EQ(chip, 2);
    EXPECT_EQ(cl.HexFile, "file.hex");
    EXPECT_EQ(cl.Port.value_or(stored.Port), 2);
    EXPECT_TRUE(cl.QuickMode);
    EXPECT_TRUE(cl.Fly);
}

} // namespace
} // namespace bw
