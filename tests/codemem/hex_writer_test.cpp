#include "codemem/hex_writer.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/hex_text.h"
#include "common/text_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "support/without_root.h"
#include "writer_test_chips.h"

namespace bw {
namespace {

using Lines = std::vector<std::string>;

CodeMemory Blank(const ChipRecord& chip) {
    CodeMemory m;
    m.ROM.assign(chip.ROMsize, static_cast<std::uint16_t>(chip.WordMask));
    m.EEPROM.assign(chip.EEPROMsize, 0xFF);
    m.IdText = chip.WordMask == 0xFFFF ? "FFFFFFFF" : "FFFF";
    for (int i = 0; i < kMaxFuseWords; ++i)
        m.Fuse[i] = chip.FUSEblank[i];
    return m;
}

Lines Build(const CodeMemory& m, const ChipRecord& chip) {
    const auto size = SetProgrammingDataSize(m, chip);
    auto lines =
        chip.WordMask == 0xFFFF ? BuildINHX32Lines(m, chip, size) : BuildINHX8MLines(m, chip, size);
    EXPECT_TRUE(lines.has_value());
    return lines.value_or(Lines{});
}

TEST(CheckSum, Table) {
    const std::pair<const char*, const char*> cases[] = {
        {"02400E00F13F", "80"},
        {"084000000100020003000400", "AE"},
        {"020000040000", "FA"},
        {"0200000400F0", "0A"},
        {"00000001", "FF"},
        {"0100000000FF", "00"}, // sum 0x100: low 8 bits 0
        {"02400e00f13f", "80"}, // lower case counts the same
        {"", "00"},
    };
    for (const auto& [body, sum] : cases)
        EXPECT_EQ(CheckSum(body), sum) << body;
}

TEST(CheckSum, AgreesWithEveryWrittenRecord) {
    ChipRecord chip = testchips::Mid14TwoFuses();
    CodeMemory m = Blank(chip);
    for (int i = 0; i < 300; ++i)
        m.ROM[i] = static_cast<std::uint16_t>((i * 37) & 0x3FFF);
    for (int i = 0; i < 50; ++i)
        m.EEPROM[i] = static_cast<std::uint8_t>(i * 11);
    m.IdText = "9AB1";
    Lines all = Build(m, chip);
    chip = testchips::High16();
    m = Blank(chip);
    m.ROM[5000] = 0x1234;
    m.EEPROM[17] = 1;
    const Lines more = Build(m, chip);
    all.insert(all.end(), more.begin(), more.end());
    for (const auto& line : all) {
        ASSERT_GE(line.size(), 11u);
        const std::string body = line.substr(1, line.size() - 3);
        EXPECT_EQ(CheckSum(body), line.substr(line.size() - 2)) << line;
    }
}

// ---- INHX8M ----

TEST(INHX8M, AllBlank14BitChipWritesIdFuseAndEndOnly) {
    const ChipRecord chip = testchips::Mid14();
    EXPECT_EQ(Build(Blank(chip), chip),
              (Lines{":084000000F000F000F000F007C", ":02400E00FF3F72", ":00000001FF"}));
}

TEST(INHX8M, RecordsInOrderWithExactBodies) {
    const ChipRecord chip = testchips::Mid14TwoFuses();
    CodeMemory m = Blank(chip);
    m.ROM[0] = 0x0123;
    m.EEPROM[0] = 0x41;
    m.EEPROM[1] = 0x42;
    m.IdText = "1234";
    m.Fuse[0] = 0x3FF1;
    m.Fuse[1] = 0x5AA5;
    EXPECT_EQ(Build(m, chip), (Lines{
                                  ":100000002301FF3FFF3FFF3FFF3FFF3FFF3FFF3F1A",
                                  ":10001000FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3FF0",
                                  ":10002000FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3FE0",
                                  ":10003000FF3FFF3FFF3FFF3FFF3FFF3FFF3FFF3FD0",
                                  ":1042000041004200FF00FF00FF00FF00FF00FF0031",
                                  ":084000000100020003000400AE",
                                  ":02400E00F13F80",
                                  ":02401000A55AAF",
                                  ":00000001FF",
                              }));
}

TEST(INHX8M, RomRecordsComeInGroupsOfFour) {
    const ChipRecord chip = testchips::Mid14();
    CodeMemory m = Blank(chip);
    m.ROM[40] = 0;
    const Lines lines = Build(m, chip);
    ASSERT_EQ(lines.size(), 8u + 3u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(lines[i].substr(0, 9), ":10" + MyIntToHex(16 * i, 4) + "00") << i;
    EXPECT_EQ(lines[8].substr(0, 9), ":08400000");
}

TEST(INHX8M, WordsAndBytesPastTheEndAreBlank) {
    struct Case {
        CoreTypeCode core;
        const char* fourthRecord;
    };
    for (const Case c :
         {Case{CoreTypeCode::BIT14_A, ":10004000FF3FFF3FFF3F0000FF3FFF3FFF3FFF3FFE"},
          Case{CoreTypeCode::BIT12_A, ":10004000FF0FFF0FFF0F0000FF0FFF0FFF0FFF0F4E"}}) {
        const ChipRecord chip = testchips::Make(c.core, 36, 0, 1); // not a multiple of 8
        CodeMemory m = Blank(chip);
        m.ROM[35] = 0;
        const Lines lines = Build(m, chip);
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(lines[4], c.fourthRecord);
    }

    const ChipRecord chip = testchips::Make(CoreTypeCode::BIT14_A, 32, 5, 1);
    CodeMemory m = Blank(chip);
    m.EEPROM[4] = 0x00; // 6 bytes to write; the record carries 8, 3 of them past the end
    const Lines lines = Build(m, chip);
    EXPECT_EQ(lines[0].substr(0, 9), ":10420000");
    EXPECT_EQ(lines[0].substr(9, 32), "FF00FF00FF00FF000000FF00FF00FF00");
    EXPECT_EQ(lines[0].substr(41), CheckSum(lines[0].substr(1, 40)));
}

TEST(INHX8M, TwelveBitChipsWriteNeitherEepromNorId) {
    for (const CoreTypeCode core :
         {CoreTypeCode::BIT12_A, CoreTypeCode::BIT12_B, CoreTypeCode::BIT14_H}) {
        ChipRecord chip = testchips::Make(core, 512, 64, 1);
        CodeMemory m = Blank(chip);
        m.EEPROM[0] = 1;
        m.IdText = "12"; // too short for an ID record, but none is due
        EXPECT_EQ(Build(m, chip), (Lines{":021FFE00FF0FD3", ":00000001FF"})) << CoreCode(core);
    }
}

TEST(INHX8M, Pic16F54PutsIdRightAfterRom) {
    const ChipRecord chip = testchips::Pic16F54();
    CodeMemory m = Blank(chip);
    m.IdText = "1234";
    EXPECT_EQ(Build(m, chip),
              (Lines{":080400000100020003000400EA", ":021FFE00FF0FD3", ":00000001FF"}));
}

TEST(INHX8M, Pic16F54RomRecordsStopWhereTheIdBegins) {
    // A 16F54 entry with a 12-word ROM: the blank padding up to 32 words would cover the ID's
    // place at byte address 0x18, so the ROM ends with a record of 4 words.
    ChipRecord chip = testchips::Pic16F54();
    chip.ROMsize = 12;
    CodeMemory m = Blank(chip);
    m.ROM[0] = 0x0A5;
    m.IdText = "1234";
    EXPECT_EQ(Build(m, chip),
              (Lines{":10000000A500FF0FFF0FFF0FFF0FFF0FFF0FFF0FE9", ":08001000FF0FFF0FFF0FFF0FB0",
                     ":080018000100020003000400D6", ":021FFE00FF0FD3", ":00000001FF"}));
}

TEST(INHX8M, IdCharactersAreWrittenAsUpperCaseDigits) {
    const ChipRecord chip = testchips::Mid14();
    CodeMemory m = Blank(chip);
    m.IdText = "abCD";
    EXPECT_EQ(Build(m, chip)[0].substr(0, 25), ":08400000"
                                               "0A000B000C000D00");
}

TEST(INHX8M, UnwritableIdIsRefused) {
    const ChipRecord chip = testchips::Mid14();
    for (const char* id : {"", "123", "12G4", "12 4"}) {
        CodeMemory m = Blank(chip);
        m.IdText = id;
        EXPECT_FALSE(BuildINHX8MLines(m, chip, SetProgrammingDataSize(m, chip))) << id;
    }
}

// ---- INHX32 ----

TEST(INHX32, BlankChipWithoutEeprom) {
    const ChipRecord chip = testchips::High16();
    EXPECT_EQ(Build(Blank(chip), chip), (Lines{
                                            ":020000040000FA",
                                            ":020000040020DA",
                                            ":080000000F0F0F0F0F0F0F0F80",
                                            ":020000040030CA",
                                            ":0E000000FFFFFFFFFFFFFFFFFFFFFFFFFFFF00",
                                            ":00000001FF",
                                        }));
}

TEST(INHX32, RecordsInOrderWithExactBodies) {
    const ChipRecord chip = testchips::High16();
    CodeMemory m = Blank(chip);
    m.ROM[0] = 0x1234;
    m.EEPROM[0] = 0x41;
    m.EEPROM[1] = 0x42;
    // All seven words of the chip: a read-back that dropped 5 to 7 would verify wrong.
    m.Fuse = {0x1122, 0x3344, 0x5566, 0x7788, 0x1111, 0x2222, 0x3333};
    const Lines lines = Build(m, chip);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], ":020000040000FA");
    EXPECT_EQ(lines[1], ":100000003412FFFFFFFFFFFFFFFFFFFFFFFFFFFFB8");
    EXPECT_EQ(lines[2].substr(0, 9), ":10001000");
    EXPECT_EQ(lines[4].substr(0, 9), ":10003000");
    EXPECT_EQ(lines[5], ":020000040020DA");
    EXPECT_EQ(lines[7], ":020000040030CA");
    EXPECT_EQ(lines[8], ":0E0000002211443366558877111122223333C2");
    EXPECT_EQ(lines[9], ":0200000400F00A");
    EXPECT_EQ(lines[10], ":100000004142FFFFFFFFFFFFFFFFFFFFFFFFFFFF7B");
    EXPECT_EQ(lines[11], ":00000001FF");
}

TEST(INHX32, EepromRecordsCoverTheCountIn16ByteSteps) {
    const ChipRecord chip = testchips::High16();
    CodeMemory m = Blank(chip);
    m.EEPROM[40] = 7; // 42 bytes: records at 0000, 0010, 0020
    const Lines lines = Build(m, chip);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[5], ":0200000400F00A");
    EXPECT_EQ(lines[6].substr(0, 9), ":10000000");
    EXPECT_EQ(lines[7].substr(0, 9), ":10001000");
    EXPECT_EQ(lines[8].substr(0, 25), ":10002000FFFFFFFFFFFFFFFF");
    EXPECT_EQ(lines[8].substr(25, 2), "07");
}

TEST(INHX32, ShortIdIsPaddedInFileAndField) {
    const ChipRecord chip = testchips::High16();
    CodeMemory m = Blank(chip);
    m.IdText = "AB";
    EXPECT_EQ(Build(m, chip)[2], ":080000000F0F0F0F0F0F0A0B89");

    test::TempDir dir;
    test::ScriptedPrompter p(test::Unscripted::No);
    ASSERT_TRUE(SaveINHX32File(dir.file("a.hex"), m, chip, SetProgrammingDataSize(m, chip), p));
    EXPECT_EQ(m.IdText, "FFFFFFAB");
    EXPECT_TRUE(p.asked.empty());

    m.IdText.clear();
    EXPECT_EQ(Build(m, chip)[2], ":080000000F0F0F0F0F0F0F0F80");
}

TEST(INHX32, RomBeyond32KWordsGoesUnderTheNextUpperAddress) {
    ChipRecord chip = testchips::High16();
    chip.ROMsize = 65536;
    CodeMemory m = Blank(chip);
    m.ROM[0x8000] = 0xBEEF; // byte address 0x10000
    const Lines lines = Build(m, chip);
    // 0x8020 words: 4096 records below 0x10000, the upper address 1, then 4 records.
    ASSERT_GT(lines.size(), 4102u);
    EXPECT_EQ(lines[4097], ":020000040001F9");
    EXPECT_EQ(lines[4098].substr(0, 13), ":10000000EFBE");
    EXPECT_EQ(lines[4102], ":020000040020DA");
}

// ---- saving ----

TEST(SaveHexFile, WritesCrLfLinesAndReplacesAnOldFile) {
    const ChipRecord chip = testchips::Mid14();
    CodeMemory m = Blank(chip);
    test::TempDir dir;
    const std::string path = dir.file("out.hex");
    ASSERT_TRUE(WriteFileAtomic(path, "old content that is longer than the new file ......\r\n"
                                      "......................................................\r\n"
                                      "......................................................"));
    test::ScriptedPrompter p(test::Unscripted::No);
    ASSERT_TRUE(SaveHexFileForChip(path, m, chip, SetProgrammingDataSize(m, chip), p));
    EXPECT_EQ(ReadWholeFile(path).value_or(""),
              ":084000000F000F000F000F007C\r\n:02400E00FF3F72\r\n:00000001FF\r\n");
    EXPECT_TRUE(p.asked.empty());
}

TEST(SaveHexFile, UnwritableDataShowsTheErrorAndWritesNothing) {
    test::TempDir dir;
    struct Case {
        ChipRecord chip;
        const char* id;
    };
    for (const Case& c : {Case{testchips::Mid14(), "12"}, Case{testchips::High16(), "1G"}}) {
        CodeMemory m = Blank(c.chip);
        m.IdText = c.id;
        test::ScriptedPrompter p(test::Unscripted::No);
        const std::string path = dir.file("x.hex");
        EXPECT_FALSE(SaveHexFileForChip(path, m, c.chip, SetProgrammingDataSize(m, c.chip), p));
        ASSERT_EQ(p.asked.size(), 1u);
        EXPECT_EQ(p.asked[0].kind, MsgKind::Error);
        EXPECT_EQ(p.asked[0].text, "A problem occurred while trying to save the HEX file");
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(m.IdText, c.id); // the ID field is not padded after a failed save
    }
}

TEST(SaveHexFile, ReadOnlyDirectoryKeepsTheOldFile) {
    test::TempDir dir;
    const std::string sub = dir.file("ro");
    ::mkdir(sub.c_str(), 0755);
    const std::string path = sub + "/old.hex";
    const std::string old = ":0400000001020304F2\r\n:00000001FF\r\n";
    ASSERT_TRUE(WriteFileAtomic(path, old));
    ::chmod(path.c_str(), 0666);
    ::chmod(sub.c_str(), 0555);

    const ChipRecord chip = testchips::Mid14();
    const bool behaved = test::WithoutRoot([&] {
        CodeMemory m = Blank(chip);
        m.ROM[0] = 0;
        test::ScriptedPrompter p(test::Unscripted::No);
        const bool saved = SaveHexFileForChip(path, m, chip, SetProgrammingDataSize(m, chip), p);
        return !saved && p.texts() == std::vector<std::string>{kSaveHexError};
    });
    EXPECT_TRUE(behaved);
    EXPECT_EQ(ReadWholeFile(path).value_or(""), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sub), {}), 1);
}

} // namespace
} // namespace bw
