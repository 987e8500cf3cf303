#include <gtest/gtest.h>

#include "chipdb/chip_fixture.h"
#include "chipdb/chip_info.h"
#include "chipdb/chip_list_check.h"
#include "chipdb/fuse_options.h"

namespace bw {
namespace {

using test::EntryNamed;
using test::EntryWith;

struct Chip {
    ChipRecord record;
    FuseOptionLists lists;
};

Chip Select(std::vector<std::string> lines) {
    EXPECT_EQ(SyntaxCheckChipList(lines), -1);
    Chip c;
    EXPECT_TRUE(ExtractChipInfo(lines, 0, c.record, c.lists));
    return c;
}

int Pick(const Chip& c, int list) {
    return c.lists[list].selected;
}

TEST(FuseOptions, OptionValuesAreReadFromTheEnd) {
    EXPECT_EQ(ReadOptionValues("3FFB").first, 0x3FFB);
    EXPECT_FALSE(ReadOptionValues("3FFB").paired);
    const OptionValues pair = ReadOptionValues("3FFF&3FFB");
    EXPECT_TRUE(pair.paired);
    EXPECT_EQ(pair.first, 0x3FFF);
    EXPECT_EQ(pair.second, 0x3FFB);
}

TEST(FuseOptions, FuseWordsFromChosenOptions) {
    Chip c = Select(test::Entry16F84A());
    EXPECT_EQ(CreateFuseValueFromFuseEdits(c.lists, c.record)[0], 0x3FFF);
    c.lists[1].selected = 1; // WDT Disabled
    c.lists[3].selected = 1; // Oscillator HS
    c.lists[4].selected = 1; // Code Protect Enabled
    const FuseWords f = CreateFuseValueFromFuseEdits(c.lists, c.record);
    EXPECT_EQ(f[0], 0x000A);
    EXPECT_EQ(f[1], 0xFFFF);
    // A hidden list takes no part.
    c.lists[4].visible = false;
    EXPECT_EQ(CreateFuseValueFromFuseEdits(c.lists, c.record)[0], 0x3FFA);
}

TEST(FuseOptions, ChosenOptionsFromFuseWords) {
    Chip c = Select(test::Entry16F84A());
    UpdateFuses1214(c.lists, c.record, {0x3FF8, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    EXPECT_EQ(Pick(c, 1), 1); // WDT Disabled
    EXPECT_EQ(Pick(c, 2), 0); // PWRTE Disabled
    EXPECT_EQ(Pick(c, 3), 3); // Oscillator LP
    EXPECT_EQ(Pick(c, 4), 0); // Code Protect Disabled
    // Round trip: the words the choices give find the same choices.
    const FuseWords f = CreateFuseValueFromFuseEdits(c.lists, c.record);
    Chip d = Select(test::Entry16F84A());
    UpdateFuses16(d.lists, d.record, f);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Pick(d, n), Pick(c, n)) << n;
}

TEST(FuseOptions, AWordNoOptionExplainsKeepsTheChoice) {
    Chip c = Select(EntryNamed("A", {R"(LIST1 FUSE1 "Osc" "A"=3FFF "B"=3FFE "C"=3FFC)"}));
    c.lists[1].selected = 1;
    UpdateFuses1214(c.lists, c.record, {0x3FFD, 0, 0, 0, 0, 0, 0}); // low bits 01
    EXPECT_EQ(Pick(c, 1), 1);
    UpdateFuses1214(c.lists, c.record, {0x3FFC, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Pick(c, 1), 2);
}

TEST(FuseOptions, PairedOptionsActOnWordsOneAndTwoOnlyFromAListOnWordOne) {
    auto e = EntryWith("FUSEBLANK=", "FUSEBLANK=3FFF3FFF",
                       EntryNamed("16F88", {R"(LIST1 FUSE1 "CCP" "A"=3FFF&3FFF "B"=3F7F&3FFE)",
                                            R"(LIST2 FUSE2 "X" "A"=3FFF&3FFF "B"=3F7F&3FFE)"}));
    Chip c = Select(e);
    c.lists[1].selected = 1;
    FuseWords f = CreateFuseValueFromFuseEdits(c.lists, c.record);
    EXPECT_EQ(f[0], 0x3F7F);
    EXPECT_EQ(f[1], 0x3FFE);
    c.lists[1].selected = 0;
    c.lists[2].selected = 1;
    f = CreateFuseValueFromFuseEdits(c.lists, c.record);
    EXPECT_EQ(f[0], 0x3FFF);
    EXPECT_EQ(f[1], 0x3FFF);

    // And back: a pair is found from both words.
    Chip d = Select(e);
    UpdateFuses1214(d.lists, d.record, {0x3F7F, 0x3FFE, 0, 0, 0, 0, 0});
    EXPECT_EQ(Pick(d, 1), 1);
    UpdateFuses1214(d.lists, d.record, {0x3F7F, 0x3FFF, 0, 0, 0, 0, 0});
    EXPECT_EQ(Pick(d, 1), 1); // no option explains this pair: the choice stays
    UpdateFuses1214(d.lists, d.record, {0x3FFF, 0x3FFF, 0, 0, 0, 0, 0});
    EXPECT_EQ(Pick(d, 1), 0);
}

TEST(FuseOptions, ListsOnHigherWords) {
    auto e = EntryWith("FUSEBLANK=", "FUSEBLANK=FFFFFFFFFFFFFFFFFFFFFFFFFFFF",
                       EntryNamed("18F452", {R"(LIST1 FUSE3 "BOR" "On"=FFFF "Off"=FFFD)",
                                             R"(LIST2 FUSE7 "EBTR" "On"=FFFF "Off"=BFFF)"}));
    e = EntryWith("CORETYPE=", "CORETYPE=BIT16_A", e);
    Chip c = Select(e);
    c.lists[1].selected = 1;
    c.lists[2].selected = 1;
    const FuseWords f = CreateFuseValueFromFuseEdits(c.lists, c.record);
    EXPECT_EQ(f, (FuseWords{0xFFFF, 0xFFFF, 0xFFFD, 0xFFFF, 0xFFFF, 0xFFFF, 0xBFFF}));
    Chip d = Select(e);
    UpdateFuses16(d.lists, d.record, f);
    EXPECT_EQ(Pick(d, 1), 1);
    EXPECT_EQ(Pick(d, 2), 1);
}

TEST(FuseOptions, ResetAndDefaults) {
    Chip c = Select(test::Entry16F84A());
    c.lists[3].selected = 2;
    c.lists.SelectFirstOptions();
    EXPECT_EQ(Pick(c, 3), 0);
    c.lists.ResetFuseEdits();
    for (int n = 1; n <= kMaxLists; ++n) {
        EXPECT_FALSE(c.lists[n].visible);
        EXPECT_TRUE(c.lists[n].title.empty());
        EXPECT_TRUE(c.lists[n].options.empty());
    }
}

TEST(FuseOptions, UpdateIDedit) {
    EXPECT_EQ(UpdateIDedit("12", 4), "FF12");
    EXPECT_EQ(UpdateIDedit("", 8), "FFFFFFFF");
    EXPECT_EQ(UpdateIDedit("123456", 4), "123456");
}

} // namespace
} // namespace bw
