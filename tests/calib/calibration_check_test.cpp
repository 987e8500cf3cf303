#include <gtest/gtest.h>

#include "calib/cal_insert_style.h"
#include "calib/calibration_check.h"
#include "calib_fixture.h"
#include "support/scripted_prompter.h"

namespace bw {
namespace {

using test::ScriptedPrompter;
using test::Unscripted;

std::vector<std::uint8_t> ConfigBlock(int oscal, int fuse1) {
    std::vector<std::uint8_t> block(kConfigBlockSize, 0xFF);
    block[10] = static_cast<std::uint8_t>(fuse1 & 0xFF);
    block[11] = static_cast<std::uint8_t>(fuse1 >> 8);
    block[24] = static_cast<std::uint8_t>(oscal);
    return block;
}

TEST(CalibrationCheck, InsertOriginalWritesTheChipsValuesIntoTheData) {
    const struct {
        const char* name;
        ChipRecord chip;
        std::uint16_t fileCal;
        int fileFuse, chipFuse;
        std::uint16_t cal;
        int fuse, fuseUpdates;
    } cases[] = {
        {"OSCAL only", test::Chip14(), 0x3480, 0x3FFF, 0x3FFF, 0x3470, 0x3FFF, 0},
        // Only the band-gap bits differ and the file's OSCAL word has a wrong form: both are
        // written, the word in its corrected form, and bits 0 to 11 of the file's fuse word kept.
        {"band gap", test::ChipBandGap(), 0x3F70, 0xF1A4, 0x2FFF, 0x3470, 0x21A4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodeMemory m = test::MemoryWith(c.chip, c.fileCal, c.fileFuse);
        ScriptedPrompter p(Unscripted::Fail);
        test::HookCounts h;
        EXPECT_EQ(CheckCalibrationBeforeProgramming(m, c.chip, ConfigBlock(0x70, c.chipFuse),
                                                    kCalInsertOriginalIntoFile, p, h.hooks()),
                  CalCheckResult::GoOn);
        EXPECT_EQ(m.ROM.back(), c.cal);
        EXPECT_EQ(m.Fuse[0], c.fuse);
        EXPECT_TRUE(p.asked.empty());
        EXPECT_EQ(h.rebuilds, 1);
        EXPECT_EQ(h.fuseUpdates, c.fuseUpdates);
    }
}

TEST(CalibrationCheck, MessagePromptAsksWithTheDifferences) {
    const std::string lines =
        "Calibration data from chip does not match new programming data\r\rChip = 0x70     File = "
        "0x80\r\r";
    const struct {
        bool flash;
        MsgAnswer answer;
        CalCheckResult result;
        std::string text;
    } cases[] = {
        {false, MsgAnswer::Yes, CalCheckResult::GoOn,
         lines + "The new data may not program properly?\r\rContinue programming with new data?"},
        {false, MsgAnswer::No, CalCheckResult::Stop,
         lines + "The new data may not program properly?\r\rContinue programming with new data?"},
        {true, MsgAnswer::Yes, CalCheckResult::GoOn, lines + "Continue programming with new data?"},
    };
    for (const auto& c : cases) {
        ChipRecord chip = test::Chip14();
        chip.FlashChip = c.flash;
        CodeMemory m = test::MemoryWith(chip, 0x3480);
        ScriptedPrompter p({c.answer}, Unscripted::Fail);
        test::HookCounts h;
        EXPECT_EQ(CheckCalibrationBeforeProgramming(m, chip, ConfigBlock(0x70, 0x3FFF),
                                                    kCalMessagePrompt, p, h.hooks()),
                  c.result);
        ASSERT_EQ(p.asked.size(), 1u);
        EXPECT_EQ(p.asked[0].text, c.text);
        EXPECT_EQ(p.asked[0].kind, MsgKind::Confirmation);
        EXPECT_EQ(p.asked[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(m.ROM.back(), 0x3480) << "the data stays as it is";
        EXPECT_EQ(h.rebuilds, 0);
    }
}

TEST(CalibrationCheck, BandGapLinesShowTheTwoBits) {
    const ChipRecord chip = test::ChipBandGap();
    // Chip bits 10 (2), file bits 11 (3); same OSCAL value.
    CodeMemory m = test::MemoryWith(chip, 0x3470, 0x31A4);
    ScriptedPrompter p({MsgAnswer::No}, Unscripted::Fail);
    EXPECT_EQ(CheckCalibrationBeforeProgramming(m, chip, ConfigBlock(0x70, 0x21A4),
                                                kCalMessagePrompt, p, {}),
              CalCheckResult::Stop);
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].text, "Bandgap data from chip does not match new programming "
                               "data\r\rChip = 10     File = 11\r\rContinue programming with "
                               "new data?");
}

TEST(CalibrationCheck, NothingHappensWithoutADifferenceOrWithUseFile) {
    const ChipRecord chip = test::ChipBandGap();
    for (const int style : {kCalMessagePrompt, kCalInsertOriginalIntoFile, kCalUseFile}) {
        CodeMemory m = test::MemoryWith(chip, 0x3470, 0x2000);
        ScriptedPrompter p(Unscripted::Fail);
        test::HookCounts h;
        EXPECT_EQ(CheckCalibrationBeforeProgramming(m, chip, ConfigBlock(0x70, 0x2FFF), style, p,
                                                    h.hooks()),
                  CalCheckResult::GoOn);
        EXPECT_TRUE(p.asked.empty());
        EXPECT_EQ(h.rebuilds + h.fuseUpdates, 0);
    }
    for (const int style : {kCalUseFile, -1, 7}) {
        CodeMemory m = test::MemoryWith(chip, 0x3480, 0x3000);
        const CodeMemory before = m;
        ScriptedPrompter p(Unscripted::Fail);
        EXPECT_EQ(
            CheckCalibrationBeforeProgramming(m, chip, ConfigBlock(0x70, 0x0000), style, p, {}),
            CalCheckResult::GoOn);
        EXPECT_TRUE(p.asked.empty()) << style;
        EXPECT_EQ(m.ROM, before.ROM) << style;
        EXPECT_EQ(m.Fuse, before.Fuse) << style;
    }
}

TEST(CalibrationCheck, InsertedFormByCore) {
    const struct {
        ChipRecord chip;
        std::uint16_t expected;
    } cases[] = {
        {test::Chip12(), 0x0C70},
        {test::Chip14(), 0x3470},
        {test::CalChip(CoreTypeCode::BIT14_H, 2048), 0x0C70}, // core type 12 takes MOVLW here
    };
    for (const auto& c : cases) {
        CodeMemory m = test::MemoryWith(c.chip, static_cast<std::uint16_t>(c.chip.WordMask));
        ScriptedPrompter p(Unscripted::Fail);
        EXPECT_EQ(CheckCalibrationBeforeProgramming(m, c.chip, ConfigBlock(0x70, 0),
                                                    kCalInsertOriginalIntoFile, p, {}),
                  CalCheckResult::GoOn);
        EXPECT_EQ(m.ROM.back(), c.expected) << CoreCode(c.chip.CoreType);
    }
}

TEST(CalibrationCheck, ChipsWithoutCalibrationAndBadBlocks) {
    ChipRecord plain = test::Chip14();
    plain.CALword = false;
    CodeMemory m = test::MemoryWith(plain, 0x3480);
    ScriptedPrompter p(Unscripted::Fail);
    EXPECT_EQ(CheckCalibrationBeforeProgramming(m, plain, std::vector<std::uint8_t>{}, 0, p, {}),
              CalCheckResult::GoOn);
    // A block too short to hold calibration values ends the run, nothing changed, no question.
    const ChipRecord chip = test::Chip14();
    CodeMemory m2 = test::MemoryWith(chip, 0x3480);
    EXPECT_EQ(CheckCalibrationBeforeProgramming(m2, chip, std::vector<std::uint8_t>(25, 0),
                                                kCalInsertOriginalIntoFile, p, {}),
              CalCheckResult::Stop);
    EXPECT_EQ(m2.ROM.back(), 0x3480);
    // No ROM loaded (EEPROM only): no OSCAL word to compare or write.
    CodeMemory eepromOnly;
    eepromOnly.EEPROM.assign(64, 0xFF);
    EXPECT_EQ(CheckCalibrationBeforeProgramming(eepromOnly, chip, ConfigBlock(0x70, 0),
                                                kCalInsertOriginalIntoFile, p, {}),
              CalCheckResult::GoOn);
    EXPECT_TRUE(eepromOnly.ROM.empty());
    EXPECT_TRUE(p.asked.empty());
}

TEST(CalInsertStyle, MenuCheckMarks) {
    const struct {
        int style;
        CalOptionsMenu menu;
    } cases[] = {
        {0, {true, false, false}},  {1, {false, true, false}}, {2, {false, false, true}},
        {-1, {false, false, true}}, {7, {false, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetCalInsertStyle(c.style), c.menu) << c.style;

    CalInsertOptions options;
    EXPECT_EQ(options.Menu, (CalOptionsMenu{false, true, false}));
    options.Restore(-1);
    EXPECT_EQ(options.CalInsertStyle, -1);
    EXPECT_TRUE(options.Menu.InsertFileIntoOriginal1);
    options.ErrorMessage1Click();
    EXPECT_EQ(options.CalInsertStyle, 0);
    EXPECT_EQ(options.Menu, (CalOptionsMenu{true, false, false}));
    options.InsertFileIntoOriginal1Click();
    EXPECT_EQ(options.CalInsertStyle, 2);
    options.InsertOriginalIntoFile1Click();
    EXPECT_EQ(options.CalInsertStyle, 1);
    EXPECT_EQ(options.Menu, (CalOptionsMenu{false, true, false}));
}

} // namespace
} // namespace bw
