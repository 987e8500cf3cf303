// Every chip of the starter chip file on the stand-in board: the shape its record gives answers
// the prelude and the blank checks as a fresh chip should, and once programmed comes back
// whole from its HEX file.

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "boardsim/board_cli.h"
#include "boardsim/chip_hex.h"
#include "boardsim/chip_lookup.h"
#include "chipdb/chip_list.h"
#include "chipdb/chip_list_check.h"
#include "common/text_file.h"

namespace bw::sim::test {
namespace {

const std::string kChipFile = std::string(BW_SOURCE_DIR) + "/resources/chipinfo.cid";

Bytes BlockFor(const ChipRecord& r) {
    return B({'P', 3, (r.ROMsize >> 8) & 0xFF, r.ROMsize & 0xFF, (r.EEPROMsize >> 8) & 0xFF,
              r.EEPROMsize & 0xFF, static_cast<int>(r.CoreType), r.ChipFlags, r.ProgramDelay & 0xFF,
              r.PowerSequence, r.EraseMode, r.ProgramTries & 0xFF, r.OverProgram & 0xFF});
}

// Every cell gets a value that differs from blank and fits the chip's words.
void Program(SimChip& chip, const ChipRecord& r) {
    for (int a = 0; a < r.ROMsize; ++a)
        chip.setRomWord(a, static_cast<int>((a * 40503u + 7) & static_cast<unsigned>(r.WordMask)));
    for (int a = 0; a < r.EEPROMsize; ++a)
        chip.setEepromByte(a, (a * 37 + 11) & 0xFF);
    for (int i = 0; i < kIdLocations; ++i)
        chip.setIdByte(i, (i * 5 + 3) & 0x0F);
    for (int k = 0; k < r.FuseCount; ++k)
        chip.setFuse(k, r.FUSEblank[static_cast<std::size_t>(k)] & ~(1 << (k % 8)));
}

TEST(ChipTable, EveryStarterChipAnswersAsAFreshChip) {
    auto lines = ReadTextLines(kChipFile);
    ASSERT_TRUE(lines);
    ASSERT_EQ(SyntaxCheckChipList(*lines), -1);
    const auto names = ExtractChipNames(*lines);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        const auto record = ChipRecordFromFile(kChipFile, name, &error);
        ASSERT_TRUE(record) << error;
        Harness h(Harness::Running(ChipShape::FromRecord(*record, 5)));
        EXPECT_EQ(h.send(BlockFor(*record)), B({'P', 'I'}));
        const Bytes config = h.send(B({13}));
        ASSERT_EQ(config.size(), 27u);
        if (record->ChipID != 0xFFFF) {
            EXPECT_EQ(config[1] | config[2] << 8, (record->ChipID & 0x3FE0) | 5);
        }
        for (int k = 0; k < record->FuseCount; ++k)
            EXPECT_EQ(config[11 + 2 * k] | config[12 + 2 * k] << 8,
                      record->BandGap && k == 0 ? (record->FUSEblank[0] & ~0x3000) | 0x2000
                                                : record->FUSEblank[k]);
        const Bytes blank = h.send(B({15, record->WordMask >> 8}));
        ASSERT_FALSE(blank.empty());
        EXPECT_EQ(blank.back(), record->CALword && record->ROMsize > 0 ? 'C' : 'Y');
        EXPECT_EQ(h.send(B({16})), B({'Y'}));

        // A programmed chip comes back from its HEX file cell for cell.
        SimChip& chip = h.board.chip();
        Program(chip, *record);
        SimChip back(chip.shape());
        ASSERT_TRUE(ApplyChipHexText(back, ChipHexText(chip), &error)) << error;
        EXPECT_EQ(back.rom(), chip.rom());
        EXPECT_EQ(back.eeprom(), chip.eeprom());
        for (int i = 0; i < kIdLocations; ++i)
            EXPECT_EQ(back.idByte(i), chip.idByte(i)) << "ID " << i;
        for (int k = 0; k < kMaxFuseWords; ++k)
            EXPECT_EQ(back.fuse(k), chip.fuse(k)) << "fuse " << k;
    }
}

TEST(ChipTable, CommandLineTakesTheChipFromTheFile) {
    std::string error;
    auto s = ParseBoardCommandLine({"--chipinfo", kChipFile, "--chip", "16f84a", "--revision", "2"},
                                   &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->board.chip.core, CoreTypeCode::BIT14_A);
    EXPECT_EQ(s->board.chip.romWords, 1024);
    EXPECT_EQ(s->board.chip.eepromBytes, 64);
    EXPECT_EQ(s->board.chip.deviceId, 0x0560);
    EXPECT_EQ(s->board.chip.revision, 2);
    EXPECT_TRUE(s->board.chip.flash);

    EXPECT_FALSE(ParseBoardCommandLine({"--chipinfo", kChipFile, "--chip", "NOCHIP"}, &error));
    EXPECT_NE(error.find("lists no chip NOCHIP"), std::string::npos);
    EXPECT_FALSE(ParseBoardCommandLine(
        {"--chipinfo", "/nonexistent/chipinfo.cid", "--chip", "16F84A"}, &error));
}

} // namespace
} // namespace bw::sim::test
