#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "app/chip_selection.h"
#include "chipdb/chip_fixture.h"
#include "common/text_file.h"
#include "support/scripted_prompter.h"

namespace bw {
namespace {

using test::Entry16F84A;
using test::EntryNamed;
using test::EntryWith;
using test::JoinEntries;

class ChipSelectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bw-chipsel-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    void WriteChipFile(const std::vector<std::string>& lines) {
        ASSERT_TRUE(WriteTextLinesAtomic(dir_ + "chipinfo.cid", lines));
    }
    bool Load(int model = 1) { return sel_.CheckAndLoadChipData(dir_, model, prompter_); }

    std::string dir_;
    test::ScriptedPrompter prompter_{test::Unscripted::Ok};
    ChipSelection sel_;
};

TEST_F(ChipSelectionTest, LoadFailuresShowTheirMessageAndOfferNoChip) {
    EXPECT_FALSE(Load());
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].kind, MsgKind::Error);
    EXPECT_EQ(prompter_.asked[0].text, "Chip configuration file is missing or contains no data");

    WriteChipFile({});
    EXPECT_FALSE(Load());
    EXPECT_EQ(prompter_.asked.back().text, kChipFileMissingMessage);

    WriteChipFile(EntryWith("INCLUDE=", "INCLUDE=N"));
    EXPECT_FALSE(Load());
    EXPECT_EQ(prompter_.asked.back().text, "Chip configuration file contains no chip information");

    WriteChipFile(EntryWith("FLASHCHIP=", "FLASHCHIP=N"));
    EXPECT_FALSE(Load(5));
    EXPECT_TRUE(Load(3));
    EXPECT_EQ(prompter_.asked.size(), 4u);
}

TEST_F(ChipSelectionTest, AFailedReloadLeavesNoStaleNames) {
    WriteChipFile(JoinEntries({Entry16F84A(), EntryNamed("16F628")}));
    ASSERT_TRUE(Load());
    ASSERT_TRUE(sel_.SelectTheChip(1, false, prompter_));
    ASSERT_EQ(sel_.ChipSelectItems().size(), 2u);

    auto broken = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    broken[30] = "bandgap = maybe";
    WriteChipFile(broken);
    EXPECT_FALSE(Load());
    EXPECT_EQ(prompter_.asked.back().text,
              "Chip configuration file contains syntax errors.\r\r16F628  Line 30  BANDGAP=MAYBE");
    EXPECT_TRUE(sel_.ChipSelectItems().empty());
    EXPECT_FALSE(sel_.IsChipSelected());
    EXPECT_FALSE(sel_.SelectTheChip(0, false, prompter_));
    EXPECT_EQ(sel_.SocketPictureCode(), -1);
}

TEST_F(ChipSelectionTest, ALoadLeavesNoChipSelected) {
    WriteChipFile(Entry16F84A());
    ASSERT_TRUE(Load());
    ASSERT_TRUE(sel_.SelectTheChip(0, false, prompter_));
    EXPECT_TRUE(sel_.IsChipSelected());
    ASSERT_TRUE(Load());
    EXPECT_FALSE(sel_.IsChipSelected());
    EXPECT_EQ(sel_.Chip().Name, "16F84A"); // the record keeps the old values
}

// Sets a chip's keys from "KEY=value" lines.
std::vector<std::string> Chip(const std::string& name, const std::vector<std::string>& keys) {
    auto e = EntryNamed(name);
    for (const auto& k : keys)
        e = EntryWith(k.substr(0, k.find('=') + 1), k, e);
    return e;
}

TEST_F(ChipSelectionTest, SelectionSetsTheControlsUp) {
    WriteChipFile(JoinEntries({
        Chip("12C509", {"CORETYPE=BIT12_A", "CALWORD=Y", "SOCKETIMAGE=8PIN"}),
        Chip("16F84A", {}),
        Chip("18F452", {"CORETYPE=BIT16_A", "FUSEBLANK=FFFFFFFFFFFFFFFFFFFFFFFFFFFF"}),
        Chip("16F505", {"CORETYPE=BIT12_B", "CALWORD=Y"}),
        Chip("16F630", {"CORETYPE=BIT14_C", "CALWORD=Y", "ICSPONLY=Y", "SOCKETIMAGE=0PIN"}),
        Chip("16F57", {"CORETYPE=BIT12_B"}),
    }));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(sel_.OscalButtEnabled()); // before the first chip
    EXPECT_FALSE(sel_.ReadDebugEnabled());
    struct Expect {
        int index;
        bool idVisible;
        int idLength;
        bool oscal;
        bool debug;
        bool icsp;
        bool is16F54or57;
        int socket;
    };
    const Expect cases[] = {
        {0, false, 4, true, false, false, false, 1},
        {1, true, 4, false, false, false, false, 2},
        {2, true, 8, false, true, false, false, 2},
        {3, true, 4, false, false, false, false, 2},
        {4, true, 4, true, false, true, false, 0},
        {1, true, 4, false, false, false, false, 2}, // ICSP mode off again
        {5, true, 4, false, false, false, true, 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sel_.SelectTheChip(c.index, false, prompter_));
        const std::string name = sel_.ChipSelectItems()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(sel_.ChipSelectIndex(), c.index);
        EXPECT_EQ(sel_.Chip().Name, name);
        EXPECT_EQ(sel_.IDeditVisible(), c.idVisible) << name;
        EXPECT_EQ(sel_.IDeditMaxLength(), c.idLength) << name;
        EXPECT_EQ(sel_.OscalButtEnabled(), c.oscal) << name;
        EXPECT_EQ(sel_.OSCAL1Enabled(), c.oscal) << name;
        EXPECT_EQ(sel_.ReadDebugEnabled(), c.debug) << name;
        EXPECT_EQ(sel_.WriteDebugEnabled(), c.debug) << name;
        EXPECT_EQ(sel_.ICSPMode1Checked(), c.icsp) << name;
        EXPECT_EQ(sel_.ICSPLabelText(), c.icsp ? "ICSP" : "") << name;
        EXPECT_EQ(sel_.Is16F54or57(), c.is16F54or57) << name;
        EXPECT_EQ(sel_.SocketPictureCode(), c.socket) << name;
        EXPECT_TRUE(sel_.SaveReadVerifyEnabled());
        EXPECT_TRUE(sel_.FlyWindow1Enabled());
        EXPECT_TRUE(sel_.FuseButtEnabled());
    }
    // The ICSP box was shown once, for the ICSP-only chip.
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].kind, MsgKind::Information);
    EXPECT_EQ(prompter_.asked[0].text, "This chip requires ICSP Mode to be enabled.");

    // Starting up, the box stays quiet but ICSP mode is still switched on.
    ASSERT_TRUE(sel_.SelectTheChip(4, true, prompter_));
    EXPECT_TRUE(sel_.ICSPMode1Checked());
    EXPECT_EQ(prompter_.asked.size(), 1u);
}

TEST_F(ChipSelectionTest, OptionListsFollowTheChip) {
    WriteChipFile(
        JoinEntries({Entry16F84A(), EntryNamed("16F628", {R"(LIST1 FUSE1 "T" "A"=3FFF)"})}));
    ASSERT_TRUE(Load());
    ASSERT_TRUE(sel_.SelectTheChip(0, false, prompter_));
    EXPECT_TRUE(sel_.FuseLists()[4].visible);
    EXPECT_EQ(sel_.Chip().ListFuseWord[4], 1);
    ASSERT_TRUE(sel_.SelectTheChip(1, false, prompter_));
    EXPECT_EQ(sel_.FuseLists()[1].title, "T");
    EXPECT_FALSE(sel_.FuseLists()[4].visible);
    EXPECT_EQ(sel_.Chip().ListFuseWord[4], -1);
}

TEST_F(ChipSelectionTest, TwoChipsWithOneListedNameAreBothSelectable) {
    WriteChipFile(JoinEntries(
        {EntryNamed("16F877A-1"), EntryWith("ROMSIZE=", "ROMSIZE=2000", EntryNamed("16F877A-2"))}));
    ASSERT_TRUE(Load());
    ASSERT_TRUE(sel_.SelectTheChip(1, false, prompter_));
    EXPECT_EQ(sel_.Chip().ROMsize, 0x2000);
    ASSERT_TRUE(sel_.SelectTheChip(0, false, prompter_));
    EXPECT_EQ(sel_.Chip().ROMsize, 0x400);
}

TEST_F(ChipSelectionTest, AnEntryCutShortIsNotOffered) {
    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    lines.resize(30);
    WriteChipFile(lines);
    ASSERT_TRUE(Load());
    EXPECT_EQ(sel_.ChipSelectItems(), std::vector<std::string>{"16F84A"});
    EXPECT_TRUE(prompter_.asked.empty());

    WriteChipFile({"CHIPNAME=16F84A", "INCLUDE=Y"});
    EXPECT_FALSE(Load());
    EXPECT_EQ(prompter_.asked.back().text, kNoChipInformationMessage);
}

} // namespace
} // namespace bw
