#include <gtest/gtest.h>

#include "app/windows/oscal_dialog.h"
#include "calib/calib_fixture.h"
#include "support/scripted_prompter.h"

namespace bw {
namespace {

using test::ScriptedPrompter;
using test::Unscripted;

const char* const kInsertQuestion =
    "You are about to insert the calibration data into the HEX file.\r\rContinue?";

TEST(OscalDialog, KeyFilters) {
    const struct {
        char key;
        std::optional<char> osc, bg;
    } cases[] = {
        {'a', 'A', std::nullopt},
        {'F', 'F', std::nullopt},
        {'f', 'F', std::nullopt},
        {'0', '0', '0'},
        {'1', '1', '1'},
        {'9', '9', std::nullopt},
        {'g', std::nullopt, std::nullopt},
        {' ', std::nullopt, std::nullopt},
        {'x', std::nullopt, std::nullopt},
        {8, 8, 8},
        {13, 13, 13},
        {'\t', std::nullopt, std::nullopt},
        {'\xB0', std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OscalDialog::OscEditKeyPress(c.key), c.osc) << int(c.key);
        EXPECT_EQ(OscalDialog::BGeditKeyPress(c.key), c.bg) << int(c.key);
    }
}

TEST(OscalDialog, OkButton) {
    const struct {
        const char* osc;
        const char* bg;
        std::deque<MsgAnswer> answers;
        DialogResult result;
        const char* message; // first box shown, or nullptr
    } cases[] = {
        {"70", "10", {}, DialogResult::Ok, nullptr}, // unchanged: no question
        {"7", "10", {}, DialogResult::StayOpen, "Invalid OSCAL value"},
        {"", "10", {}, DialogResult::StayOpen, "Invalid OSCAL value"},
        {"7", "1", {}, DialogResult::StayOpen, "Invalid OSCAL value"}, // OSCAL first
        {"70", "1", {}, DialogResult::StayOpen, "Invalid BandGap value"},
        {"70", "", {}, DialogResult::StayOpen, "Invalid BandGap value"},
        // Pasted text passes no key filter.
        {"7G", "10", {}, DialogResult::StayOpen, "Invalid OSCAL value"},
        {"70", "12", {}, DialogResult::StayOpen, "Invalid BandGap value"},
        {"71", "10", {MsgAnswer::Yes}, DialogResult::Ok, kInsertQuestion},
        {"70", "11", {MsgAnswer::No}, DialogResult::Cancel, kInsertQuestion},
    };
    for (const auto& c : cases) {
        OscalDialog d;
        d.OscEdit = "70";
        d.BGedit = "10";
        d.FormActivate();
        d.OscEdit = c.osc;
        d.BGedit = c.bg;
        ScriptedPrompter p(c.answers, Unscripted::Fail);
        EXPECT_EQ(d.OKbuttClick(p), c.result) << c.osc << "/" << c.bg;
        if (!c.message) {
            EXPECT_TRUE(p.asked.empty());
            continue;
        }
        ASSERT_EQ(p.asked.size(), 1u);
        EXPECT_EQ(p.asked[0].text, c.message);
        const bool question = c.result != DialogResult::StayOpen;
        EXPECT_EQ(p.asked[0].kind, question ? MsgKind::Confirmation : MsgKind::Error);
        EXPECT_EQ(p.asked[0].buttons, question ? MsgButtons::YesNo : MsgButtons::Ok);
    }
}

TEST(OscalDialog, FilledFromTheCodeMemory) {
    ScriptedPrompter p(Unscripted::Fail);
    OscalDialog d;
    const ChipRecord bg = test::ChipBandGap();
    CodeMemory m = test::MemoryWith(bg, 0x3470, 0x2FFF);
    EXPECT_TRUE(SetOscalFmValues(d, m, bg, true, p, {}));
    EXPECT_EQ(d.RetlwLab, "34");
    EXPECT_EQ(d.OscEdit, "70");
    EXPECT_EQ(d.BGedit, "10");
    EXPECT_TRUE(d.BandGapVisible);

    const ChipRecord c12 = test::Chip12();
    CodeMemory m12 = test::MemoryWith(c12, 0x0C5A);
    EXPECT_TRUE(SetOscalFmValues(d, m12, c12, true, p, {}));
    EXPECT_EQ(d.RetlwLab, "0C");
    EXPECT_EQ(d.OscEdit, "5A");
    EXPECT_EQ(d.BGedit, "11");
    EXPECT_FALSE(d.BandGapVisible);
    EXPECT_TRUE(p.asked.empty());

    // A cancelled form check stops before the word is shown.
    const ChipRecord c14 = test::Chip14();
    CodeMemory blank = test::MemoryWith(c14, 0x3FFF);
    ScriptedPrompter cancel({MsgAnswer::Cancel}, Unscripted::Fail);
    EXPECT_FALSE(SetOscalFmValues(d, blank, c14, true, cancel, {}));
    EXPECT_EQ(d.OscEdit, "FF");
    // Without the form check (after a chip read) there is no question.
    EXPECT_TRUE(SetOscalFmValues(d, blank, c14, false, p, {}));
    EXPECT_EQ(d.RetlwLab, "3F");
    EXPECT_EQ(blank.ROM.back(), 0x3FFF);
}

TEST(OscalDialog, ValuesWrittenBack) {
    const ChipRecord bg = test::ChipBandGap();
    CodeMemory m = test::MemoryWith(bg, 0x3470, 0xF1A4);
    OscalDialog d;
    d.RetlwLab = "34";
    d.OscEdit = "9C";
    d.BGedit = "01";
    test::HookCounts h;
    EXPECT_TRUE(SetCalibrationValues(d, m, bg, h.hooks()));
    EXPECT_EQ(m.ROM.back(), 0x349C);
    EXPECT_EQ(m.Fuse[0], 0x11A4); // bits 12 to 15 cleared, bit 12 set
    EXPECT_EQ(h.rebuilds, 1);
    EXPECT_EQ(h.fuseUpdates, 1);

    const ChipRecord c14 = test::Chip14();
    CodeMemory fuseKept = test::MemoryWith(c14, 0x3470, 0xF1A4);
    EXPECT_TRUE(SetCalibrationValues(d, fuseKept, c14, {}));
    EXPECT_EQ(fuseKept.Fuse[0], 0xF1A4); // no band-gap bits on this chip

    CodeMemory noRom;
    noRom.EEPROM.assign(16, 0xFF);
    EXPECT_FALSE(SetCalibrationValues(d, noRom, bg, {}));
    EXPECT_TRUE(noRom.ROM.empty());
}

struct OscalCommand : ::testing::Test {
    ChipRecord chip = test::ChipBandGap();
    CodeMemory memory = test::MemoryWith(chip, 0x3470, 0x2FFF);
    OscalDialog dialog;
    bool autoUpdate = false;
    int shows = 0;
    DialogResult closeWith = DialogResult::Ok;
    bool allowed = true;

    OscalCommandEnv env() {
        return {[this] { return allowed; }, &autoUpdate,
                [this] {
                    ++shows;
                    return closeWith;
                }};
    }
};

TEST_F(OscalCommand, UnchangedOkWritesBackAndSetsTheChangedFlag) {
    ScriptedPrompter p(Unscripted::Fail);
    OscalButtClick(dialog, memory, chip, p, {}, env());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(dialog.RememberedOsc, "70");
    EXPECT_EQ(dialog.RememberedBg, "10");
    EXPECT_EQ(dialog.OKbuttClick(p), DialogResult::Ok);
    EXPECT_TRUE(p.asked.empty());
    EXPECT_EQ(memory.ROM.back(), 0x3470);
    EXPECT_EQ(memory.Fuse[0], 0x2FFF);
    EXPECT_TRUE(memory.Changed);
}

TEST_F(OscalCommand, StopsBeforeTheDialog) {
    {
        allowed = false;
        ScriptedPrompter p(Unscripted::Fail);
        OscalButtClick(dialog, memory, chip, p, {}, env());
        EXPECT_TRUE(p.asked.empty());
        allowed = true;
    }
    {
        CodeMemory none;
        ScriptedPrompter p(Unscripted::Fail);
        OscalButtClick(dialog, none, chip, p, {}, env());
        ASSERT_EQ(p.asked.size(), 1u);
        EXPECT_EQ(p.asked[0].text, "No OSCAL value in memory");
        EXPECT_EQ(p.asked[0].kind, MsgKind::Information);
    }
    {
        memory.ROM.back() = 0x3FFF;
        ScriptedPrompter p({MsgAnswer::Cancel}, Unscripted::Fail);
        OscalButtClick(dialog, memory, chip, p, {}, env());
        memory.ROM.back() = 0x3470;
    }
    {
        autoUpdate = true;
        ScriptedPrompter p({MsgAnswer::Cancel}, Unscripted::Fail);
        OscalButtClick(dialog, memory, chip, p, {}, env());
        EXPECT_TRUE(autoUpdate);
    }
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(memory.Changed);
}

TEST_F(OscalCommand, AutoUpdateQuestion) {
    const std::string question =
        "Auto File Update is enabled.\r\rThe OSCAL data you change will not be programmed because "
        "all\rfile data will be reloaded at time of programming.\r\rDo you want to un-check this "
        "feature?";
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        autoUpdate = true;
        ScriptedPrompter p({answer}, Unscripted::Fail);
        OscalButtClick(dialog, memory, chip, p, {}, env());
        ASSERT_EQ(p.asked.size(), 1u);
        EXPECT_EQ(p.asked[0].text, question);
        EXPECT_EQ(p.asked[0].kind, MsgKind::Information);
        EXPECT_EQ(p.asked[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(autoUpdate, answer == MsgAnswer::No);
    }
    EXPECT_EQ(shows, 2);
}

TEST_F(OscalCommand, CancelledDialogChangesNothing) {
    closeWith = DialogResult::Cancel;
    ScriptedPrompter p(Unscripted::Fail);
    OscalButtClick(dialog, memory, chip, p, {}, env());
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(memory.Changed);
}

TEST(OscalDialog, CalibrationRead) {
    OscalDialog d;
    d.ReadButtClick([] { return true; });
    EXPECT_FALSE(d.Panel1Enabled);
    d.ShowChipCalibration({0x5A, 0x1FFF});
    EXPECT_EQ(d.OscEdit, "5A");
    EXPECT_EQ(d.BGedit, "01");
    d.LinkReset();
    EXPECT_TRUE(d.Panel1Enabled);
    // A read that never started leaves the panel usable.
    d.ReadButtClick([] { return false; });
    EXPECT_TRUE(d.Panel1Enabled);
}

TEST(CalibrationWords, ValueWindow) {
    ScriptedPrompter p(Unscripted::Fail);
    CodeMemory none;
    EXPECT_FALSE(ReadCalibrationWords1Click(none, p));
    ASSERT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.asked[0].text, "No data available");
    EXPECT_EQ(p.asked[0].kind, MsgKind::Information);

    CodeMemory m;
    m.EEPROM.assign(8, 0xFF);
    m.Fuse = {0x3FFF, 0x0C5A, 0x3480, 0, 0, 0, 0};
    const auto w = ReadCalibrationWords1Click(m, p);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Caption, "CAL Value(s)");
    EXPECT_EQ(w->Label1, "CAL 1");
    EXPECT_EQ(w->Label2, "CAL 2");
    EXPECT_EQ(w->Value1, "0C5A");
    EXPECT_EQ(w->Value2, "3480");
    EXPECT_EQ(w->VisibleRows, 2);
}

} // namespace
} // namespace bw
