#include <gtest/gtest.h>

#include "calib/oscal_word.h"
#include "calib_fixture.h"
#include "support/scripted_prompter.h"

namespace bw {
namespace {

using test::ScriptedPrompter;
using test::Unscripted;

TEST(CheckOscalValue, FormQuestionAndAnswers) {
    const struct {
        const char* what;
        ChipRecord chip;
        std::uint16_t word;
        std::deque<MsgAnswer> answers;
        bool result;
        std::uint16_t after;
        const char* question; // nullptr: no question
    } cases[] = {
        {"14-bit blank, Yes",
         test::Chip14(),
         0x3FFF,
         {MsgAnswer::Yes},
         true,
         0x34FF,
         "The OSCAL value should be in the form of a RETLW instruction [ 34xx ]\r\rCurrently [ "
         "3Fxx ]\r\rDo you want this changed?"},
        {"14-bit blank, No", test::Chip14(), 0x3FFF, {MsgAnswer::No}, true, 0x3FFF, ""},
        {"14-bit blank, Cancel", test::Chip14(), 0x3FFF, {MsgAnswer::Cancel}, false, 0x3FFF, ""},
        {"14-bit RETLW", test::Chip14(), 0x3480, {}, true, 0x3480, nullptr},
        {"12-bit MOVLW", test::Chip12(), 0x0C5A, {}, true, 0x0C5A, nullptr},
        {"12-bit blank, Yes",
         test::Chip12(),
         0x0FFF,
         {MsgAnswer::Yes},
         true,
         0x0CFF,
         "The OSCAL value should be in the form of a MOVLW instruction [ 0Cxx ]\r\rCurrently [ "
         "0Fxx ]\r\rDo you want this changed?"},
        {"12-bit holding RETLW", test::Chip12(), 0x0345, {MsgAnswer::Yes}, true, 0x0C45, ""},
    };
    for (const auto& c : cases) {
        CodeMemory m = test::MemoryWith(c.chip, c.word);
        ScriptedPrompter p(c.answers, Unscripted::Fail);
        test::HookCounts h;
        EXPECT_EQ(CheckOscalValue(m, c.chip, p, h.hooks()), c.result) << c.what;
        EXPECT_EQ(m.ROM.back(), c.after) << c.what;
        EXPECT_EQ(h.rebuilds, c.after != c.word ? 1 : 0) << c.what;
        EXPECT_FALSE(m.Changed) << c.what;
        if (!c.question) {
            EXPECT_TRUE(p.asked.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(p.asked.size(), 1u) << c.what;
        EXPECT_EQ(p.asked[0].kind, MsgKind::Confirmation);
        EXPECT_EQ(p.asked[0].buttons, MsgButtons::YesNoCancel);
        if (*c.question) {
            EXPECT_EQ(p.asked[0].text, c.question) << c.what;
        }
    }
}

TEST(CheckOscalValue, NothingToCheck) {
    ScriptedPrompter p(Unscripted::Fail);
    ChipRecord plain = test::Chip14();
    plain.CALword = false;
    CodeMemory m = test::MemoryWith(plain, 0x3FFF);
    EXPECT_TRUE(CheckOscalValue(m, plain, p, {}));
    // A CALword chip with no ROM loaded (or a ROM shorter than the chip) has no OSCAL word.
    CodeMemory empty;
    EXPECT_TRUE(CheckOscalValue(empty, test::Chip14(), p, {}));
    CodeMemory shortRom;
    shortRom.ROM.assign(10, 0x3FFF);
    EXPECT_TRUE(CheckOscalValue(shortRom, test::Chip14(), p, {}));
    EXPECT_TRUE(p.asked.empty());
}

TEST(ChipCalibration, TakenFromTheConfigurationBlock) {
    std::vector<std::uint8_t> block(26, 0);
    block[10] = 0xFF; // fuse word 1, low byte
    block[11] = 0x2F; // high byte: bits 13 and 12 = 10
    block[24] = 0x70; // OSCAL
    block[25] = 0x34;
    const auto cal = ChipCalibrationFrom(block);
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->Oscal, 0x70);
    EXPECT_EQ(cal->FuseWord1, 0x2FFF);
    EXPECT_EQ(BandGapText(cal->bandGapBits()), "10");
    block.pop_back();
    EXPECT_FALSE(ChipCalibrationFrom(block));
}

} // namespace
} // namespace bw
