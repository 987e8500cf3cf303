#include "app/windows/code_view.h"

#include <gtest/gtest.h>

#include "codemem/code_lines.h"
#include "codemem/writer_test_chips.h"

namespace bw {
namespace {

CodeMemory Blank(const ChipRecord& chip) {
    CodeMemory m;
    ResetCodeMemory(m, chip, true);
    return m;
}

TEST(ResetCodeMemory, BlanksOrEmptiesInTheShapeOfTheChip) {
    ChipRecord high = testchips::High16();
    high.FUSEblank[3] = 0x1234;
    CodeMemory m;
    m.Changed = true;
    m.DisplayLines = {"x"};
    m.Scroll.Max = 5;
    ResetCodeMemory(m, high, true);
    EXPECT_EQ(m.ROM, std::vector<std::uint16_t>(16384, 0xFFFF));
    EXPECT_EQ(m.EEPROM, std::vector<std::uint8_t>(256, 0xFF));
    EXPECT_EQ(m.IdText, "FFFFFFFF");
    EXPECT_EQ(m.IdMaxLength, 8);
    EXPECT_EQ(m.Fuse, high.FUSEblank);
    EXPECT_FALSE(m.Changed);
    EXPECT_TRUE(m.DisplayLines.empty());
    EXPECT_EQ(m.Scroll.Max, 0);

    ResetCodeMemory(m, testchips::Base12Cal(), false);
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.IdText, "FFFF");
    EXPECT_EQ(m.IdMaxLength, 4);
}

TEST(CreateCodeData, BuildsFiftySevenCharacterLinesPerCoreFamily) {
    CodeMemory m12 = Blank(testchips::Pic16F54());
    m12.ROM[0] = 0x041;
    m12.ROM[9] = 0xC7F;
    CreateCodeData(m12, testchips::Pic16F54());
    ASSERT_EQ(m12.DisplayLines.size(), 1u + 64u);
    EXPECT_EQ(m12.DisplayLines[0], "ROM DATA");
    EXPECT_EQ(m12.DisplayLines[1], "0000:  041  FFF  FFF  FFF  FFF  FFF  FFF  FFF    A.......");
    EXPECT_EQ(m12.DisplayLines[2], "0008:  FFF  C7F  FFF  FFF  FFF  FFF  FFF  FFF    .\x7F......");

    CodeMemory m14 = Blank(testchips::Mid14());
    m14.ROM[8] = 0x0020;
    m14.EEPROM[9] = 'z';
    m14.EEPROM[10] = 0x80;
    CreateCodeData(m14, testchips::Mid14());
    ASSERT_EQ(m14.DisplayLines.size(), 1u + 128u + 2u + 8u);
    EXPECT_EQ(m14.DisplayLines[2], "0008: 0020 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF 3FFF     .......");
    EXPECT_EQ(m14.DisplayLines[129], "");
    EXPECT_EQ(m14.DisplayLines[130], "EEPROM DATA");
    EXPECT_EQ(m14.DisplayLines[132], "0008:   FF   7A   80   FF   FF   FF   FF   FF    .z......");

    CodeMemory m16 = Blank(testchips::High16());
    m16.ROM[8] = 0x7E41;
    CreateCodeData(m16, testchips::High16());
    EXPECT_EQ(m16.DisplayLines[2], "0010: 7E41 FFFF FFFF FFFF FFFF FFFF FFFF FFFF    A.......");
    EXPECT_EQ(m16.DisplayLines[2048], // byte addresses for 16-bit chips
              "7FF0: FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF    ........");

    for (const auto* m : {&m12, &m14, &m16})
        for (const auto& line : m->DisplayLines)
            if (line.size() > 11) {
                EXPECT_EQ(line.size(), 57u) << line;
            }
}

TEST(CreateCodeData, BuildsOnlyCompleteGroupsAndSetsTheScrollRange) {
    struct Case {
        int romWords;
        int eepromBytes;
        std::size_t lines;
        int scrollMax;
    } cases[] = {
        {12, 0, 2, 0},   // the last 4 words are not shown
        {7, 0, 1, 0},    // the heading alone
        {0, 8, 3, 0},    // no ROM section
        {8, 0, 2, 0},    // no EEPROM section, no empty line
        {152, 0, 20, 4}, // 20 lines
        {72, 0, 10, 0},  // 10 lines
        {0, 0, 0, 0},    // nothing
    };
    for (const auto& c : cases) {
        const ChipRecord chip =
            testchips::Make(CoreTypeCode::BIT14_A, c.romWords, c.eepromBytes, 1);
        CodeMemory m = Blank(chip);
        m.Scroll.Position = 3;
        CreateCodeData(m, chip);
        EXPECT_EQ(m.DisplayLines.size(), c.lines) << c.romWords << "/" << c.eepromBytes;
        EXPECT_EQ(m.Scroll.Max, c.scrollMax) << c.romWords;
        EXPECT_EQ(m.Scroll.Position, 0);
    }
}

TEST(CreateCodeData, CoreTypeTwelveShowsThreeDigitCells) {
    const ChipRecord chip = testchips::Make(CoreTypeCode::BIT14_H, 8, 0, 1);
    CodeMemory m = Blank(chip);
    CreateCodeData(m, chip);
    EXPECT_EQ(m.DisplayLines[1], "0000:  FFF  FFF  FFF  FFF  FFF  FFF  FFF  FFF    ........");
}

TEST(DisplayCodeLines, DrawsHeadingsDataAndTheGutter) {
    const ChipRecord chip = testchips::Make(CoreTypeCode::BIT14_A, 16, 8, 1);
    CodeMemory m = Blank(chip);
    EXPECT_FALSE(DisplayCodeLines(m).Drawn); // no display lines yet
    CreateCodeData(m, chip);
    const CodeViewDrawing d = DisplayCodeLines(m);
    ASSERT_TRUE(d.Drawn);
    ASSERT_EQ(d.Lines.size(), 2u);
    EXPECT_EQ(d.Lines[0].X, 42);
    EXPECT_EQ(d.Lines[0].Colour, kWhite);
    EXPECT_EQ(d.Lines[1].X, 43);
    EXPECT_EQ(d.Lines[1].Colour, kGrey);
    EXPECT_EQ(d.Gutter.Right, 42);
    EXPECT_EQ(d.Gutter.Bottom, kCodeViewHeight);
    EXPECT_EQ(d.Gutter.Colour, kSilver);

    const std::string pad(49, ' ');
    const auto& heading = d.Rows[0];
    EXPECT_EQ(heading.Top, 5);
    ASSERT_EQ(heading.Segments.size(), 1u);
    EXPECT_EQ(heading.Segments[0].X, 56);
    EXPECT_EQ(heading.Segments[0].Text, "ROM DATA" + pad);
    EXPECT_EQ(heading.Segments[0].Foreground, kRed);
    EXPECT_EQ(heading.Segments[0].Background, kWhite);

    const auto& data = d.Rows[2];
    EXPECT_EQ(data.Top, 33);
    ASSERT_EQ(data.Segments.size(), 2u);
    EXPECT_EQ(data.Segments[0].X, 0);
    EXPECT_EQ(data.Segments[0].Text, " 0008:");
    EXPECT_EQ(data.Segments[0].Background, kSilver);
    EXPECT_EQ(data.Segments[1].X, 48);
    EXPECT_EQ(data.Segments[1].Text, m.DisplayLines[2].substr(5));
    EXPECT_EQ(data.Segments[1].Foreground, kBlack);
    EXPECT_EQ(data.Segments[1].Background, kWhite);

    EXPECT_EQ(d.Rows[4].Segments[0].Text, "EEPROM DATA" + std::string(46, ' '));
    // Rows past the last line paint blanks over whatever was there.
    const auto& past = d.Rows[15];
    EXPECT_EQ(past.Top, 215);
    ASSERT_EQ(past.Segments.size(), 2u);
    EXPECT_EQ(past.Segments[0].Text, std::string(6, ' '));
    EXPECT_EQ(past.Segments[1].Text, std::string(52, ' '));
}

TEST(DisplayCodeLines, StartsAtTheScrollPosition) {
    const ChipRecord chip = testchips::Mid14();
    CodeMemory m = Blank(chip);
    CreateCodeData(m, chip);
    ASSERT_TRUE(SetCodeScrollPosition(m.Scroll, 10));
    EXPECT_EQ(DisplayCodeLines(m).Rows[0].Segments[0].Text, " 0048:");
}

TEST(CodeScroll, RowsShownSetTheRangeAndKeepThePositionInIt) {
    const ChipRecord chip = testchips::Make(CoreTypeCode::BIT14_A, 152, 0, 1); // 20 lines
    struct Case {
        int rows;
        int positionBefore;
        int rowsAfter;
        int max;
        int position;
        bool changed;
    } cases[] = {
        {16, 4, 16, 4, 4, false}, // the default: nothing moves
        {10, 4, 10, 10, 4, true}, // fewer rows: more to scroll
        {30, 4, 30, 0, 0, true},  // every line shows: back to the top
        {18, 4, 18, 2, 2, true},  // the last line stays at the bottom
        {0, 0, 1, 19, 0, true},   // never fewer than one row
    };
    for (const auto& c : cases) {
        CodeMemory m = Blank(chip);
        CreateCodeData(m, chip);
        m.Scroll.Position = c.positionBefore;
        EXPECT_EQ(SetCodeViewRows(m, c.rows), c.changed) << c.rows;
        EXPECT_EQ(m.Scroll.Rows, c.rowsAfter) << c.rows;
        EXPECT_EQ(m.Scroll.Max, c.max) << c.rows;
        EXPECT_EQ(m.Scroll.Position, c.position) << c.rows;
        // The drawing has a row for every row shown, and the last line is reachable.
        const CodeViewDrawing d = DisplayCodeLines(m);
        ASSERT_EQ(d.Rows.size(), static_cast<std::size_t>(c.rowsAfter)) << c.rows;
        EXPECT_GE(d.Gutter.Bottom, d.Rows.back().Top + kCodeRowHeight) << c.rows;
        m.Scroll.Position = m.Scroll.Max;
        const auto lastShown = static_cast<std::size_t>(19 - m.Scroll.Max);
        EXPECT_EQ(DisplayCodeLines(m).Rows[lastShown].Segments[0].Text, " 0090:") << c.rows;
    }
    // A view that shows more rows keeps that when new data comes.
    CodeMemory m = Blank(chip);
    SetCodeViewRows(m, 12);
    CreateCodeData(m, chip);
    EXPECT_EQ(m.Scroll.Max, 8);
}

TEST(CodeScroll, WheelMovesOneLineOnlyWithFocusAndStaysInRange) {
    CodeScroll s;
    s.Max = 2;
    EXPECT_FALSE(CodeScrollWheel(s, true)); // no focus: the wheel does nothing
    EXPECT_EQ(s.Position, 0);
    s.HasFocus = true;
    EXPECT_FALSE(CodeScrollWheel(s, false)); // already at the top
    EXPECT_TRUE(CodeScrollWheel(s, true));
    EXPECT_TRUE(CodeScrollWheel(s, true));
    EXPECT_FALSE(CodeScrollWheel(s, true)); // at the maximum
    EXPECT_EQ(s.Position, 2);
    EXPECT_TRUE(CodeScrollWheel(s, false));
    EXPECT_EQ(s.Position, 1);
    EXPECT_TRUE(SetCodeScrollPosition(s, 99));
    EXPECT_EQ(s.Position, 2);
    EXPECT_TRUE(SetCodeScrollPosition(s, -5));
    EXPECT_EQ(s.Position, 0);
}

} // namespace
} // namespace bw
