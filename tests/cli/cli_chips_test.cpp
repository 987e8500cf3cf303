// burnwell-cli chips and chip, run as a user runs them, on a program directory that holds only a
// chip configuration file (and pro.dat where a case needs one).

#include <gtest/gtest.h>

#include "chipdb/chip_fixture.h"
#include "cli_runner.h"
#include "common/text_file.h"

namespace bw {
namespace {

using test::Entry16F84A;
using test::EntryNamed;
using test::EntryWith;
using test::JoinEntries;

class CliChipsTest : public ::testing::Test {
  protected:
    void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
        ASSERT_TRUE(WriteTextLinesAtomic(cli.Path("prog/" + name), lines));
    }
    test::CliResult Cli(const std::vector<std::string>& args) { return cli.Run(args); }

    test::CliRunner cli{test::ProgramDir::Empty};
};

std::vector<std::string> FourChips() {
    return JoinEntries({Entry16F84A(), EntryWith("FLASHCHIP=", "FLASHCHIP=N", EntryNamed("16C58B")),
                        EntryWith("INCLUDE=", "INCLUDE=N", EntryNamed("16F628")),
                        EntryNamed("PIC16F877A")});
}

TEST_F(CliChipsTest, ChipsListsWhatTheModelOffers) {
    WriteFile("chipinfo.cid", FourChips());
    test::CliResult run = Cli({"chips"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "16F84A\n16C58B\nPIC16F87\n"); // model 1 without pro.dat
    EXPECT_EQ(run.err, "");

    run = Cli({"--model", "5", "chips"});
    EXPECT_EQ(run.out, "16F84A\nPIC16F87\n");

    // pro.dat line 5 holds the model; --model wins over it.
    WriteFile("pro.dat", {"1", "-1", "-1", "", "T", "0"});
    EXPECT_EQ(Cli({"chips"}).out, "16F84A\nPIC16F87\n");
    EXPECT_EQ(Cli({"--model", "3", "chips"}).out, "16F84A\n16C58B\nPIC16F87\n");
    WriteFile("pro.dat", {"1", "-1", "-1", "", "T", "x"});
    EXPECT_EQ(Cli({"chips"}).out, "16F84A\n16C58B\nPIC16F87\n");
}

TEST_F(CliChipsTest, LoadFailuresGoToStderr) {
    test::CliResult run = Cli({"chips"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Chip configuration file is missing or contains no data\n");

    auto lines = FourChips();
    lines[23 + 10] = "ROMSIZE = 0401";
    WriteFile("chipinfo.cid", lines);
    run = Cli({"chips"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "Chip configuration file contains syntax errors.\n\n16C58B  Line 33  ROMSIZE=0401\n");

    WriteFile("chipinfo.cid", EntryWith("INCLUDE=", "INCLUDE=N"));
    run = Cli({"chip", "16F84A"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Chip configuration file contains no chip information\n");
}

TEST_F(CliChipsTest, ChipPrintsTheRecord) {
    WriteFile("chipinfo.cid", FourChips());
    const test::CliResult run = Cli({"chip", "pic16f84a"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "Name: 16F84A\n"
                       "SocketImage: 2\n"
                       "EraseMode: 1\n"
                       "FlashChip: Y\n"
                       "PowerSequence: 1\n"
                       "FastPower: N\n"
                       "ProgramDelay: 50\n"
                       "ProgramTries: 1\n"
                       "OverProgram: 0\n"
                       "CoreType: 5 (BIT14_A)\n"
                       "ROMsize: 0x0400\n"
                       "EEPROMsize: 64\n"
                       "FUSEblank: 0x3FFF 0xFFFF 0xFFFF 0xFFFF 0xFFFF 0xFFFF 0xFFFF\n"
                       "FuseCount: 1\n"
                       "CPwarn: N\n"
                       "CALword: N\n"
                       "BandGap: N\n"
                       "ICSPonly: N\n"
                       "ChipID: 0x0560\n"
                       "ListFuseWord[1]: 1\n"
                       "ListFuseWord[2]: 1\n"
                       "ListFuseWord[3]: 1\n"
                       "ListFuseWord[4]: 1\n"
                       "WordMask: 0x3FFF\n"
                       "ChipFlags: 0\n"
                       "Is16F54or57: N\n"
                       "List[1]: \"WDT\" \"Enabled\"=3FFF \"Disabled\"=3FFB\n"
                       "List[2]: \"PWRTE\" \"Disabled\"=3FFF \"Enabled\"=3FF7\n"
                       "List[3]: \"Oscillator\" \"RC\"=3FFF \"HS\"=3FFE \"XT\"=3FFD \"LP\"=3FFC\n"
                       "List[4]: \"Code Protect\" \"Disabled\"=3FFF \"Enabled\"=000F\n");
}

TEST_F(CliChipsTest, ChipIsFoundAsTheCommandLineFindsIt) {
    WriteFile("chipinfo.cid", FourChips());
    EXPECT_EQ(Cli({"chip", "picpic16f87"}).status, 0);
    const test::CliResult run = Cli({"chip", "16F628"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Chip 16F628 is not in the chip list\n");
    EXPECT_EQ(Cli({"chip", "PIC16F877A"}).status, 1); // listed as PIC16F87
}

} // namespace
} // namespace bw
