#include "codemem/programming_size.h"

#include <gtest/gtest.h>

#include "writer_test_chips.h"

namespace bw {
namespace {

CodeMemory Blank(const ChipRecord& chip) {
    CodeMemory m;
    m.ROM.assign(chip.ROMsize, static_cast<std::uint16_t>(chip.WordMask));
    m.EEPROM.assign(chip.EEPROMsize, 0xFF);
    return m;
}

TEST(SetProgrammingDataSize, CutsTrailingBlanksAndRounds) {
    const ChipRecord chip = testchips::Mid14();
    CodeMemory m = Blank(chip);
    m.ROM[99] = 0x0123;
    m.EEPROM[4] = 0x00;
    const auto s = SetProgrammingDataSize(m, chip);
    EXPECT_EQ(s.RomWordsToProgram, 128);
    EXPECT_EQ(s.EepromBytesToProgram, 6);
}

TEST(SetProgrammingDataSize, RoundingBoundaries) {
    const ChipRecord chip = testchips::Mid14();
    struct Case {
        int lastRom;    // index of the last non-blank word, -1 none
        int lastEeprom; // index of the last non-blank byte, -1 none
        int words, bytes;
    };
    for (const Case c : {Case{-1, -1, 0, 0}, Case{0, 0, 32, 2}, Case{31, 1, 32, 2},
                         Case{32, 2, 64, 4}, Case{1023, 63, 1024, 64}}) {
        CodeMemory m = Blank(chip);
        if (c.lastRom >= 0) m.ROM[c.lastRom] = 0;
        if (c.lastEeprom >= 0) m.EEPROM[c.lastEeprom] = 0x12;
        const auto s = SetProgrammingDataSize(m, chip);
        EXPECT_EQ(s.RomWordsToProgram, c.words) << "last ROM word " << c.lastRom;
        EXPECT_EQ(s.EepromBytesToProgram, c.bytes) << "last EEPROM byte " << c.lastEeprom;
    }
}

TEST(SetProgrammingDataSize, BlankIsTheChipsWordMask) {
    // 0x3FFF is blank for a 14-bit chip but data for a 16-bit one.
    ChipRecord chip = testchips::High16();
    CodeMemory m = Blank(chip);
    m.ROM[40] = 0x3FFF;
    EXPECT_EQ(SetProgrammingDataSize(m, chip).RomWordsToProgram, 64);

    chip = testchips::Mid14();
    m = Blank(chip);
    m.ROM[40] = 0x3FFF;
    EXPECT_EQ(SetProgrammingDataSize(m, chip).RomWordsToProgram, 0);
}

TEST(SetProgrammingDataSize, CalWordChipKeepsWholeRom) {
    ChipRecord chip = testchips::Base12Cal();
    EXPECT_EQ(SetProgrammingDataSize(Blank(chip), chip).RomWordsToProgram, 512);
    chip.ROMsize = 1000; // not a multiple of 32
    EXPECT_EQ(SetProgrammingDataSize(Blank(chip), chip).RomWordsToProgram, 1024);
}

TEST(SetProgrammingDataSize, EmptyOrShortListsCountAsBlank) {
    const ChipRecord chip = testchips::Mid14();
    CodeMemory m; // nothing loaded
    auto s = SetProgrammingDataSize(m, chip);
    EXPECT_EQ(s.RomWordsToProgram, 0);
    EXPECT_EQ(s.EepromBytesToProgram, 0);

    m.ROM.assign(10, 0x0000); // shorter than ROMsize: the missing words are blank
    m.EEPROM.assign(3, 0x00);
    s = SetProgrammingDataSize(m, chip);
    EXPECT_EQ(s.RomWordsToProgram, 32);
    EXPECT_EQ(s.EepromBytesToProgram, 4);
}

TEST(SetProgrammingDataSize, ChipWithoutRomOrEeprom) {
    ChipRecord chip = testchips::Base12Cal();
    chip.ROMsize = 0;
    chip.EEPROMsize = 0;
    const auto s = SetProgrammingDataSize(CodeMemory{}, chip);
    EXPECT_EQ(s.RomWordsToProgram, 0);
    EXPECT_EQ(s.EepromBytesToProgram, 0);
}

} // namespace
} // namespace bw
