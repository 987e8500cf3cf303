// The chip as a HEX file: dump and load give the same chip back, in both file forms.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdlib.h>

#include "board_fixture.h"
#include "boardsim/chip_hex.h"
#include "support/hex_lines.h"

namespace bw::sim::test {
namespace {

using bw::test::Ext;
using bw::test::kEnd;
using bw::test::Rec;

ChipShape Base12() {
    ChipShape s;
    s.core = CoreTypeCode::BIT12_A;
    s.romWords = 512;
    s.eepromBytes = 0;
    s.fuseBlank = {0x0FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    s.fuseCount = 1;
    s.calWord = true;
    return s;
}

// Every cell gets a value from a fixed sequence.
void Scribble(SimChip& chip, unsigned seed) {
    std::minstd_rand r(seed);
    const ChipShape& s = chip.shape();
    for (int a = 0; a < s.romWords; ++a)
        chip.setRomWord(a, static_cast<int>(r() & 0xFFFF));
    for (int a = 0; a < s.eepromBytes; ++a)
        chip.setEepromByte(a, static_cast<int>(r() & 0xFF));
    for (int i = 0; i < kIdLocations; ++i)
        chip.setIdByte(i, static_cast<int>(r() & 0x0F));
    for (int k = 0; k < s.fuseCount; ++k)
        chip.setFuse(k, static_cast<int>(r() & 0xFFFF));
}

void ExpectSameChip(const SimChip& a, const SimChip& b) {
    EXPECT_EQ(a.rom(), b.rom());
    EXPECT_EQ(a.eeprom(), b.eeprom());
    for (int i = 0; i < kIdLocations; ++i)
        EXPECT_EQ(a.idByte(i), b.idByte(i)) << "ID " << i;
    for (int k = 0; k < kMaxFuseWords; ++k)
        EXPECT_EQ(a.fuse(k), b.fuse(k)) << "fuse " << k;
}

TEST(ChipHex, RoundTripForEachCoreFamily) {
    for (const ChipShape& shape : {Cal14(), Base12(), Flash16()}) {
        SCOPED_TRACE(static_cast<int>(shape.core));
        SimChip chip(shape);
        Scribble(chip, 42);
        const std::string text = ChipHexText(chip);
        SimChip back(shape);
        std::string error;
        ASSERT_TRUE(ApplyChipHexText(back, text, &error)) << error;
        ExpectSameChip(chip, back);
        EXPECT_EQ(ChipHexText(back), text);
    }
}

TEST(ChipHex, RecordsWhereTheProgramLooksForThem) {
    SimChip c14(Flash14());
    for (int i = 0; i < 4; ++i)
        c14.setIdByte(i, i + 1);
    c14.setFuse(0, 0x3FF1);
    const std::string t14 = ChipHexText(c14);
    EXPECT_NE(t14.find(":084000000100020003000400AE\r\n"), std::string::npos);
    EXPECT_NE(t14.find(":0E400E00F13FFFFF"), std::string::npos);
    EXPECT_EQ(t14.substr(t14.size() - 13), ":00000001FF\r\n");

    ChipShape big = Flash16();
    big.romWords = 65536; // 128 KiB of ROM: needs upper address 1
    SimChip c16(big);
    c16.setEepromByte(0, 0x41);
    c16.setEepromByte(1, 0x42);
    const std::string t16 = ChipHexText(c16);
    EXPECT_NE(t16.find(":020000040020DA\r\n"), std::string::npos);
    EXPECT_NE(t16.find(":020000040030CA\r\n"), std::string::npos);
    EXPECT_NE(t16.find(":0200000400F00A\r\n:100000004142FFFF"), std::string::npos);
    EXPECT_NE(t16.find(":020000040001F9\r\n"), std::string::npos); // ROM above 64 KiB
}

TEST(ChipHex, MalformedLineLeavesTheChipAlone) {
    SimChip chip(Flash14());
    const auto before = chip.rom();
    std::string error;
    EXPECT_FALSE(ApplyChipHexText(chip, ":020000003412B8\r\n:02000200FFFF00\r\n", &error));
    EXPECT_EQ(error, "line 1: bad checksum");
    EXPECT_EQ(chip.rom(), before);
    EXPECT_FALSE(ApplyChipHexText(chip, "020000003412B8\r\n", &error));
    EXPECT_EQ(error, "line 0: not a HEX record");
    ASSERT_TRUE(ApplyChipHexText(chip, ":020000003412B8\r\n", &error)) << error;
    EXPECT_EQ(chip.romWord(0), 0x1234);
}

// Where the bytes of a file land: blank lines and records without data are passed over, the end
// record ends the file, a line after it is not even read, and an upper address (type 04) or a
// segment base (type 02) counts until a record of the other kind comes.
TEST(ChipHex, RecordsAndAddressesAsTheLoadTakesThem) {
    const std::string rom0 = Rec(0x0000, 0, {0x34, 0x12});    // ROM word 0 = 0x1234
    const std::string eeprom0 = Rec(0x4200, 0, {0x41, 0x00}); // EEPROM byte 0 = 0x41
    const std::string at0 = Rec(0x0000, 0, {0x41, 0x00});     // the same data at offset 0
    const std::string segment4200 = Rec(0, 2, {0x04, 0x20});
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool romSet;    // ROM word 0 holds 0x1234
        bool eepromSet; // EEPROM byte 0 holds 0x41
    };
    const Case cases[] = {
        {"blank lines", {"", rom0, "", eeprom0, ""}, true, true},
        {"a record without data in the middle", {Rec(0, 0, {}), Rec(0, 4, {}), rom0}, true, false},
        {"the end record", {rom0, kEnd, eeprom0}, true, false},
        {"an end record with data", {Rec(0, 1, {0x00}), rom0}, false, false},
        {"garbage after the end record", {rom0, kEnd, "garbage"}, true, false},
        {"an upper address on the first line", {Ext(1), rom0}, false, false},
        {"a segment base", {segment4200, at0}, false, true},
        {"an upper address after a segment base", {segment4200, Ext(0), rom0}, true, false},
        {"a segment base after an upper address", {Ext(1), segment4200, at0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimChip chip(Flash14());
        const SimChip blank = chip;
        std::string text;
        for (const std::string& line : c.lines)
            text += line + "\r\n";
        std::string error;
        ASSERT_TRUE(ApplyChipHexText(chip, text, &error)) << error;
        EXPECT_EQ(chip.romWord(0), c.romSet ? 0x1234 : blank.romWord(0));
        EXPECT_EQ(chip.eepromByte(0), c.eepromSet ? 0x41 : blank.eepromByte(0));
    }
}

TEST(ChipHex, BoardDumpsAndLoadsFiles) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bw_boardsim_hex_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    const std::string path = (dir / "chip.hex").string();

    Board a(Harness::Running(Cal14()));
    Scribble(a.chip(), 7);
    std::string error;
    ASSERT_TRUE(a.dumpHex(path, &error)) << error;
    Board b(Harness::Running(Cal14()));
    ASSERT_TRUE(b.loadHex(path, &error)) << error;
    ExpectSameChip(a.chip(), b.chip());
    EXPECT_FALSE(b.loadHex((dir / "missing.hex").string(), &error));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace bw::sim::test
