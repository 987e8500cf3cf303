#include <gtest/gtest.h>

#include "chipdb/chip_fixture.h"
#include "chipdb/chip_info.h"
#include "chipdb/chip_list.h"
#include "chipdb/chip_list_check.h"

namespace bw {
namespace {

using test::Entry16F84A;
using test::EntryNamed;
using test::EntryWith;
using test::JoinEntries;

std::vector<std::string> Loaded(std::vector<std::string> lines, int model = 3) {
    EXPECT_EQ(SyntaxCheckChipList(lines), -1);
    DeleteUnwantedChipData(lines, model);
    return lines;
}

TEST(ExtractChipInfo, TheExampleEntry) {
    ChipRecord r;
    FuseOptionLists lists;
    ASSERT_TRUE(ExtractChipInfo(Loaded(Entry16F84A()), 0, r, lists));
    EXPECT_EQ(r.Name, "16F84A");
    EXPECT_EQ(r.SocketImage, SocketCode::Pin18);
    EXPECT_EQ(r.EraseMode, 1);
    EXPECT_TRUE(r.FlashChip);
    EXPECT_EQ(r.PowerSequence, 1);
    EXPECT_FALSE(r.FastPower);
    EXPECT_EQ(r.ProgramDelay, 50);
    EXPECT_EQ(r.ProgramTries, 1);
    EXPECT_EQ(r.OverProgram, 0);
    EXPECT_EQ(r.CoreType, CoreTypeCode::BIT14_A);
    EXPECT_EQ(r.ROMsize, 0x400);
    EXPECT_EQ(r.EEPROMsize, 64);
    EXPECT_EQ(r.FUSEblank,
              (std::array<int, 7>{0x3FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(r.FuseCount, 1);
    EXPECT_FALSE(r.CPwarn || r.CALword || r.BandGap || r.ICSPonly);
    EXPECT_EQ(r.ChipID, 0x560);
    EXPECT_EQ(r.WordMask, 0x3FFF);
    EXPECT_EQ(r.ChipFlags, 0);
    for (int n = 0; n <= kMaxLists + 1; ++n)
        EXPECT_EQ(r.ListFuseWord[static_cast<std::size_t>(n)], n >= 1 && n <= 4 ? 1 : -1) << n;

    EXPECT_TRUE(lists[3].visible);
    EXPECT_EQ(lists[3].title, "Oscillator");
    ASSERT_EQ(lists[3].options.size(), 4u);
    EXPECT_EQ(lists[3].options[1].name, "HS");
    EXPECT_EQ(lists[3].options[1].value, "3FFE");
    EXPECT_EQ(lists[3].selected, 0);
    EXPECT_EQ(lists[4].title, "Code Protect");
    EXPECT_FALSE(lists[5].visible);
    EXPECT_TRUE(lists[5].options.empty());
}

TEST(ExtractChipInfo, ValueForms) {
    auto e = EntryWith("EEPROMSIZE=", "EEPROMSIZE=000100", EntryNamed("A"));
    e = EntryWith("FUSEBLANK=", "FUSEBLANK=0FFF 0EFF 3FFF 3FFF 3FFF 3FFF 3FF7", e);
    e = EntryWith("POWERSEQUENCE=", "POWERSEQUENCE=VCCFASTVPP1", e);
    e = EntryWith("CORETYPE=", "CORETYPE=BIT16_A", e);
    e = EntryWith("ICSPONLY=", "ICSPONLY=Y", e);
    e = EntryWith("CHIPID=", "CHIPID=ffff", e);
    auto f = EntryWith("EEPROMSIZE=", "EEPROMSIZE=0100", EntryNamed("B"));
    f = EntryWith("CALWORD=", "CALWORD=Y", f);
    f = EntryWith("BANDGAP=", "BANDGAP=Y", f);
    f = EntryWith("SOCKETIMAGE=", "SOCKETIMAGE=14PIN", f);
    const auto lines = Loaded(JoinEntries({e, f}));

    ChipRecord r;
    ASSERT_TRUE(ExtractChipInfo(lines, 0, r));
    EXPECT_EQ(r.EEPROMsize, 256);
    EXPECT_EQ(r.FuseCount, 7);
    EXPECT_EQ(r.FUSEblank,
              (std::array<int, 7>{0xFFF, 0xEFF, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF, 0x3FF7}));
    EXPECT_EQ(r.PowerSequence, 1);
    EXPECT_TRUE(r.FastPower);
    EXPECT_EQ(r.WordMask, 0xFFFF);
    EXPECT_EQ(r.ChipFlags, 12);
    EXPECT_TRUE(r.ICSPonly);
    EXPECT_EQ(r.ChipID, 0xFFFF);

    // The second chip gets nothing of the first.
    ASSERT_TRUE(ExtractChipInfo(lines, 1, r));
    EXPECT_EQ(r.Name, "B");
    EXPECT_EQ(r.EEPROMsize, 0);
    EXPECT_EQ(r.FuseCount, 1);
    EXPECT_EQ(r.FUSEblank[1], 0xFFFF);
    EXPECT_EQ(r.SocketImage, SocketCode::Pin14);
    EXPECT_EQ(r.ChipFlags, 3);
    EXPECT_FALSE(r.ICSPonly);
    EXPECT_EQ(r.ListFuseWord[1], -1);
}

TEST(ExtractChipInfo, SelectsByPositionAmongSameNames) {
    const auto same = Loaded(JoinEntries(
        {EntryNamed("16F877A-1"), EntryWith("ROMSIZE=", "ROMSIZE=2000", EntryNamed("16F877A-2"))}));
    ASSERT_EQ(ExtractChipNames(same), (std::vector<std::string>{"16F877A-", "16F877A-"}));
    ChipRecord r;
    ASSERT_TRUE(ExtractChipInfo(same, 1, r));
    EXPECT_EQ(r.ROMsize, 0x2000);
}

TEST(ExtractChipInfo, PositionsWithoutAnEntryChangeNothing) {
    auto cut = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    cut.resize(35); // the second entry lacks its last key lines
    ASSERT_EQ(SyntaxCheckChipList(cut), -1);
    ChipRecord r;
    r.Name = "old";
    FuseOptionLists lists;
    for (int position : {-1, 1, 2}) {
        EXPECT_FALSE(ExtractChipInfo(cut, position, r, lists)) << position;
        EXPECT_EQ(r.Name, "old");
    }
    EXPECT_TRUE(ExtractChipInfo(cut, 0, r, lists));
}

TEST(ExtractChipInfo, ListLinesEndAtTheClosingLineOrTheEnd) {
    auto lines =
        Loaded(JoinEntries({EntryNamed("A", {R"(LIST1 FUSE1 "T" "A"=3FFF)"}), Entry16F84A()}));
    ChipRecord r;
    FuseOptionLists lists;
    ASSERT_TRUE(ExtractChipInfo(lines, 0, r, lists));
    EXPECT_TRUE(lists[1].visible);
    EXPECT_FALSE(lists[2].visible);
    EXPECT_EQ(r.ListFuseWord[2], -1);
}

} // namespace
} // namespace bw
