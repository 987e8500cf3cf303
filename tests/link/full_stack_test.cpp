// Every operation against the stand-in board, on each core-type path.

#include <gtest/gtest.h>

#include "support/board_rig.h"
#include "support/chip_builder.h"

namespace bw::test {
namespace {

// Runs programming, reading back, verifying and blank checking against the simulated board for
// four chips of different word width and core type. Cases() supplies the chips together with the
// fuses, ID and closing box they expect, and the parameterised fixture repeats each test for every
// one of them. FillCode turns a case into loaded code, which the tests then compare with the
// board's own memory and with what the engine reads back. A test builds its own BoardRig, so no
// chip contents pass from one to another.
struct ChipCase {
    const char* label;
    ChipRecord chip;
    std::vector<int> fuses;
    std::string id;
    const char* complete; // the box at the end of a programming run
};

// The closing box is compared exactly, so its final full stop matters: the 16-bit case has none.
std::vector<ChipCase> Cases() {
    std::vector<ChipCase> cases;
    cases.push_back({"14-bit",
                     ChipBuilder("16F84A", CoreTypeCode::BIT14_A)
                         .Rom(1024)
                         .Eeprom(64)
                         .FuseBlanks({0x3FFF})
                         .Id(0x0560),
                     {0x3FF1},
                     "12AB",
                     "Programming complete."});
    cases.push_back({"core-10",
                     ChipBuilder("16F88", CoreTypeCode::BIT14_F)
                         .Rom(4096)
                         .Eeprom(256)
                         .FuseBlanks({0x3FFF, 0x3FFF})
                         .Id(0x0760),
                     {0x3F30, 0x3FFC},
                     "0042",
                     "Programming complete."});
    cases.push_back({"16-bit",
                     ChipBuilder("18F252", CoreTypeCode::BIT16_A)
                         .Rom(2048)
                         .Eeprom(256)
                         .FuseBlanks({0x27FF, 0x0F0F, 0x01FF, 0x0085, 0xC00F, 0xE00F, 0x400F})
                         .Id(0x0420),
                     {0x22FF, 0x0E0D, 0x01FF, 0x0081, 0xC00F, 0xE00F, 0x400F},
                     "1234ABCD",
                     "Programming complete"});
    // The odd one out: 12-bit words, not flash, no ID word (0xFFFF) and a calibration word in the
    // last ROM location.
    const ChipRecord c508 = ChipBuilder("12C508A", CoreTypeCode::BIT12_A)
                                .Rom(512)
                                .FuseBlanks({0x0FFF})
                                .Id(0xFFFF)
                                .Flash(false)
                                .CalWord()
                                .Flags(1);
    cases.push_back({"12-bit-cal", c508, {0x0FEA}, "5678", "Programming complete."});
    return cases;
}

class FullStack : public ::testing::TestWithParam<ChipCase> {};

// Fills three quarters of the ROM and half of the EEPROM, leaving the rest blank so that both
// kinds of content are tested. The multiplication wraps as unsigned and scatters bits over the
// full word: word 1 becomes 0x2EF3 on a 14-bit chip and 0x6EF3 on a 16-bit one.
void FillCode(CodeMemory& code, const ChipCase& c) {
    const ChipRecord& chip = c.chip;
    code.ROM.assign(static_cast<std::size_t>(chip.ROMsize),
                    static_cast<std::uint16_t>(chip.WordMask));
    for (int i = 0; i < chip.ROMsize * 3 / 4; ++i)
        code.ROM[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
            (i * 2654435761u >> 7) & static_cast<unsigned>(chip.WordMask));
    // The last word lies in the blank quarter, but the ROM comparisons run up to it, so it must
    // hold what the chip has there.
    if (chip.CALword) code.ROM.back() = 0x0C80; // MOVLW with the chip's factory value
    code.EEPROM.assign(static_cast<std::size_t>(chip.EEPROMsize), 0xFF);
    // The cast keeps the low byte: i = 36 gives 255, and i = 37 gives 262, stored as 6.
    for (int i = 0; i < chip.EEPROMsize / 2; ++i)
        code.EEPROM[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 3);
    code.IdText = c.id;
    code.Fuse = chip.FUSEblank;
    // Overwrites the blanks from the front, so a case may list fewer fuse words than the chip has,
    // but not more.
    for (std::size_t k = 0; k < c.fuses.size(); ++k)
        code.Fuse[k] = c.fuses[k];
}

TEST_P(FullStack, ProgramReadBackAndVerify) {
    const ChipCase& c = GetParam();
    BoardRig r(c.chip);
    ASSERT_TRUE(r.connect());
    r.engine().Options().AutoUpdateFiles = false;
    FillCode(r.code(), c);
    // A copy is needed because the read further down replaces the loaded code.
    const CodeMemory programmed = r.code();

    r.engine().ProgButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Program));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Program), LinkOutcome::Success);
    ASSERT_FALSE(r.rig.prompter.asked.empty());
    EXPECT_EQ(r.rig.prompter.last(), c.complete);
    EXPECT_EQ(r.engine().Facts().Status, "Ready");
    EXPECT_FALSE(r.engine().CommandsLocked());
    // Looks straight into the simulated chip, so a write error cannot be hidden by a matching
    // error in the engine's read.
    for (int i = 0; i < c.chip.ROMsize; ++i)
        ASSERT_EQ(r.board.chip().romWord(i), programmed.ROM[static_cast<std::size_t>(i)]) << i;
    for (int i = 0; i < c.chip.EEPROMsize; ++i)
        ASSERT_EQ(r.board.chip().eepromByte(i), programmed.EEPROM[static_cast<std::size_t>(i)]);
    for (int k = 0; k < c.chip.FuseCount; ++k)
        EXPECT_EQ(r.board.chip().fuse(k), programmed.Fuse[static_cast<std::size_t>(k)]) << k;

    r.rig.prompter.asked.clear();
    // Cleared so that the check after the read proves the read itself marks the data as changed.
    r.code().Changed = false;
    r.engine().ReadButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Read));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Read), LinkOutcome::Success);
    EXPECT_EQ(r.code().ROM, programmed.ROM);
    EXPECT_EQ(r.code().EEPROM, programmed.EEPROM);
    // For 12-bit chips other than the 16F54 and 16F57 the ID is not compared, which leaves out the
    // 12-bit case here.
    if (c.chip.WordMask != 0xFFF || c.chip.Is16F54or57) {
        EXPECT_EQ(r.code().IdText, c.id);
    }
    for (int k = 0; k < c.chip.FuseCount; ++k)
        EXPECT_EQ(r.code().Fuse[static_cast<std::size_t>(k)],
                  programmed.Fuse[static_cast<std::size_t>(k)]);
    EXPECT_TRUE(r.code().Changed);

    r.engine().VerfButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Verify));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Verify), LinkOutcome::Success);
    EXPECT_EQ(r.rig.prompter.last(), "Data verified");
}

TEST_P(FullStack, VerifyFindsADifferentRomWord) {
    const ChipCase& c = GetParam();
    BoardRig r(c.chip);
    ASSERT_TRUE(r.connect());
    FillCode(r.code(), c);
    // The ROM is set directly in the chip, so this test does not depend on programming working.
    for (int i = 0; i < c.chip.ROMsize; ++i)
        r.board.chip().setRomWord(i, r.code().ROM[static_cast<std::size_t>(i)]);
    // Flipping the lowest bit makes the smallest possible difference: on a 14-bit chip word 9 goes
    // from 0x268E to 0x268F.
    r.board.chip().setRomWord(9, r.code().ROM[9] ^ 1);
    r.engine().VerfButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Verify));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Verify), LinkOutcome::Mismatch);
    // Only the first 21 characters are compared, because the values after them depend on the chip.
    EXPECT_EQ(r.rig.prompter.last().substr(0, 21), "ROM error at 0x0009\r\r");
    EXPECT_EQ(r.engine().State(), LinkState::Idle);
}

TEST_P(FullStack, BlankCheckOfAFreshChip) {
    const ChipCase& c = GetParam();
    BoardRig r(c.chip);
    ASSERT_TRUE(r.connect());
    r.engine().BlankButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Blank));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Blank), LinkOutcome::Success);
    const std::string report = r.rig.prompter.last();
    EXPECT_EQ(report.substr(0, 17), "Blank Results: \r\r");
    // Searched over the whole report, so no memory area may be listed as not erased, even on the
    // chip with a calibration word.
    EXPECT_EQ(report.find("Not Erased"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Chips, FullStack, ::testing::ValuesIn(Cases()), [](const auto& info) {
    // GoogleTest allows only letters, digits and underscores in these names, so "12-bit-cal"
    // becomes "12_bit_cal". Labels must stay unique after this change.
    std::string name = info.param.label;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

} // namespace
} // namespace bw::test
