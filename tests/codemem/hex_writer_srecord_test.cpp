// The files the writer produces, read back by srecord as an independent Intel HEX reader: every
// file must be accepted, and each region (ROM, EEPROM, ID, configuration) must hold exactly the
// bytes the code memory gives at the addresses the reader of each form looks at.

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "codemem/hex_writer.h"
#include "support/required_tool.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "writer_test_chips.h"

namespace bw {
namespace {

using Bytes = std::vector<int>;

int RunQuiet(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class SrecordCheck : public ::testing::Test {
  protected:
    void SetUp() override { BW_REQUIRE_TOOL("srec_cmp", "srecord"); }

    std::string Save(CodeMemory& m, const ChipRecord& chip, const std::string& name) {
        const std::string path = dir_.file(name);
        test::ScriptedPrompter p(test::Unscripted::No);
        EXPECT_TRUE(SaveHexFileForChip(path, m, chip, SetProgrammingDataSize(m, chip), p));
        return path;
    }

    // The file's bytes from start on equal `expected` (srec_cmp against a binary file).
    void ExpectRegion(const std::string& hex, long start, const Bytes& expected, const char* what) {
        const std::string bin = dir_.file("expected.bin");
        {
            std::ofstream out(bin, std::ios::binary | std::ios::trunc);
            for (int b : expected)
                out.put(static_cast<char>(b));
        }
        const std::string cmd = "srec_cmp " + hex + " -intel -crop " + std::to_string(start) + " " +
                                std::to_string(start + static_cast<long>(expected.size())) +
                                " -offset -" + std::to_string(start) + " " + bin + " -binary";
        EXPECT_EQ(RunQuiet(cmd), 0) << what << ": " << cmd;
    }

    void ExpectAccepted(const std::string& hex) {
        EXPECT_EQ(RunQuiet("srec_cat " + hex + " -intel -o /dev/null -intel"), 0) << hex;
        EXPECT_EQ(RunQuiet("srec_info " + hex + " -intel"), 0) << hex;
    }

    test::TempDir dir_;
};

CodeMemory Patterned(const ChipRecord& chip, int romWords, int eepromBytes) {
    CodeMemory m;
    m.ROM.assign(chip.ROMsize, static_cast<std::uint16_t>(chip.WordMask));
    for (int i = 0; i < romWords; ++i)
        m.ROM[i] = static_cast<std::uint16_t>((i * 2654435761u >> 7) & chip.WordMask);
    m.EEPROM.assign(chip.EEPROMsize, 0xFF);
    for (int i = 0; i < eepromBytes; ++i)
        m.EEPROM[i] = static_cast<std::uint8_t>(i * 7 + 3);
    m.IdText = chip.WordMask == 0xFFFF ? "1A2B3C4D" : "9E8F";
    for (int i = 0; i < kMaxFuseWords; ++i)
        m.Fuse[i] = (0x1357 * (i + 1)) & chip.WordMask;
    return m;
}

Bytes RomBytes(const CodeMemory& m, int words, int pastEnd) {
    Bytes b;
    for (int i = 0; i < words; ++i) {
        const int w = i < static_cast<int>(m.ROM.size()) ? m.ROM[i] : pastEnd;
        b.push_back(w & 0xFF);
        b.push_back(w >> 8);
    }
    return b;
}

Bytes IdBytes(const std::string& id, bool asWords) {
    Bytes b;
    for (char c : id) {
        b.push_back(std::stoi(std::string(1, c), nullptr, 16));
        if (asWords) b.push_back(0);
    }
    return b;
}

TEST_F(SrecordCheck, Inhx8mFourteenBit) {
    const ChipRecord chip = testchips::Mid14TwoFuses();
    CodeMemory m = Patterned(chip, 1000, 37);
    const std::string hex = Save(m, chip, "mid14.hex");
    ExpectAccepted(hex);
    ExpectRegion(hex, 0, RomBytes(m, 1024, 0x3FFF), "ROM");
    Bytes eeprom;
    for (int i = 0; i < 40; ++i)
        eeprom.insert(eeprom.end(), {i < 37 ? m.EEPROM[i] : 0xFF, 0});
    ExpectRegion(hex, 0x4200, eeprom, "EEPROM");
    ExpectRegion(hex, 0x4000, IdBytes("9E8F", true), "ID");
    ExpectRegion(hex, 0x400E, {m.Fuse[0] & 0xFF, m.Fuse[0] >> 8, m.Fuse[1] & 0xFF, m.Fuse[1] >> 8},
                 "configuration");
}

TEST_F(SrecordCheck, Inhx8mTwelveBitAnd16F54) {
    ChipRecord chip = testchips::Base12Cal();
    CodeMemory m = Patterned(chip, 100, 0);
    std::string hex = Save(m, chip, "base12.hex");
    ExpectAccepted(hex);
    ExpectRegion(hex, 0, RomBytes(m, 512, 0xFFF), "ROM of a CALword chip");
    ExpectRegion(hex, 0x1FFE, {m.Fuse[0] & 0xFF, m.Fuse[0] >> 8}, "configuration");

    chip = testchips::Pic16F54();
    m = Patterned(chip, 511, 0);
    hex = Save(m, chip, "f54.hex");
    ExpectAccepted(hex);
    ExpectRegion(hex, 0, RomBytes(m, 512, 0xFFF), "ROM");
    ExpectRegion(hex, 0x400, IdBytes("9E8F", true), "ID after ROM");
}

TEST_F(SrecordCheck, Inhx32SixteenBit) {
    const ChipRecord chip = testchips::High16();
    CodeMemory m = Patterned(chip, 16000, 200);
    const std::string hex = Save(m, chip, "high16.hex");
    ExpectAccepted(hex);
    ExpectRegion(hex, 0, RomBytes(m, 16000, 0xFFFF), "ROM");
    Bytes eeprom(m.EEPROM.begin(), m.EEPROM.begin() + 208);
    ExpectRegion(hex, 0xF00000, eeprom, "EEPROM");
    ExpectRegion(hex, 0x200000, IdBytes("1A2B3C4D", false), "ID");
    Bytes config;
    for (int i = 0; i < chip.FuseCount; ++i)
        config.insert(config.end(), {m.Fuse[i] & 0xFF, m.Fuse[i] >> 8});
    ExpectRegion(hex, 0x300000, config, "configuration");
}

TEST_F(SrecordCheck, Inhx32RomAbove64KBytes) {
    ChipRecord chip = testchips::High16();
    chip.ROMsize = 65536;
    chip.EEPROMsize = 0;
    CodeMemory m = Patterned(chip, 65536, 0);
    const std::string hex = Save(m, chip, "big16.hex");
    ExpectAccepted(hex);
    ExpectRegion(hex, 0, RomBytes(m, 65536, 0xFFFF), "ROM over two 64K pages");
}

} // namespace
} // namespace bw
