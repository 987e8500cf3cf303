/*
 * Checks what the production bench leaves on disk and how it is read back. Log and vault are text
 * files with one JSON record per line, so the cases begin with the append that both formats depend
 * on, go on to the log line and the image digest, then to keeping and restoring calibration
 * values, and end with the bench that ties these together. Damaged lines are a recurring subject:
 * a torn record must stay confined to its own line and must not shift the numbers of the others.
 * Cases that write real records do so in a temporary directory of their own.
 */
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "common/text_file.h"
#include "production/append_line.h"
#include "production/calibration_vault.h"
#include "production/production_bench.h"
#include "production/production_log.h"

namespace bw {
namespace {

TEST(AppendRecordLine, ATornLastLineNeverSpoilsTheLinesAroundIt) {
    test::TempDir dir;
    const std::string path = dir.file("log.jsonl");
    // The file ends in the middle of its second record, with no line break, as after an
    // interrupted write.
    ASSERT_TRUE(WriteFileAtomic(path, "{\"a\":1}\n{\"b\":"));
    ASSERT_EQ(AppendRecordLine(path, "{\"c\":3}"), std::nullopt);
    ASSERT_EQ(AppendRecordLine(path, "{\"d\":4}"), std::nullopt);
    // The first append closes the fragment with a line break before it writes its own line;
    // without that, {"c":3} would be glued to the fragment and lost as well. The second append
    // finds a finished line and adds no empty one.
    EXPECT_EQ(ReadWholeFile(path), "{\"a\":1}\n{\"b\":\n{\"c\":3}\n{\"d\":4}\n");
}

TEST(AppendRecordLine, AFullDiskIsReported) {
    // On Linux, opening /dev/full succeeds and writing to it fails with ENOSPC, so this reaches
    // the error path of the write. The missing directory below fails earlier, at the open.
    const auto error = AppendRecordLine("/dev/full", "{\"a\":1}");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("No space left on device"), std::string::npos) << *error;
    const auto missing = AppendRecordLine("/nonexistent-dir/log.jsonl", "{}");
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("/nonexistent-dir/log.jsonl"), std::string::npos);
}

TEST(ProductionLog, ALineReadsBackAsTheRecordItWasWrittenFrom) {
    ProductionRecord r;
    r.Time = "2026-12-15T07:30:00.123Z";
    r.Model = 3;
    r.Board = "Cedar";
    r.Port = "rfc2217://127.0.0.1:2217";
    r.Chip = "12F675";
    r.Files = {{"/tmp/ä dir/a.hex", std::string(64, 'a')}};
    r.ImageSha256 = std::string(64, 'b');
    r.Operation = "program";
    r.Outcome = "mismatch";
    r.Exit = 4;
    r.MismatchAddress = 0x2007;
    r.Serial = 18446744073709551600ull; // past 2^53: no digit may be lost
    r.Oscal = 0x3450;
    r.BandGap = 2;
    r.DurationMs = 4321;
    const std::string line = ProductionLogLine(r);
    // The line break ends a record, so one inside the text would split it in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto back = ParseProductionLogLine(line);
    ASSERT_TRUE(back);
    // Comparing the lines written from both records covers every field that reaches the log,
    // without naming each one.
    EXPECT_EQ(ProductionLogLine(*back), line);
    EXPECT_EQ(back->Serial, r.Serial);
    EXPECT_EQ(back->Files[0].Path, "/tmp/ä dir/a.hex");
    // A record cut in the middle gives no result at all, not a record with its first fields filled
    // in.
    EXPECT_FALSE(ParseProductionLogLine("{\"operation\":\"program\",\"outc"));
}

TEST(ProductionLog, TheImageDigestFollowsEveryPartOfTheImage) {
    CodeMemory m;
    m.ROM = {0x3FFF, 0x1234};
    m.EEPROM = {0xFF, 0x01};
    m.IdText = "0123";
    const std::string base = CodeImageSha256(m);
    EXPECT_EQ(base.size(), 64u);
    EXPECT_EQ(CodeImageSha256(m), base);
    // Each edit is made on a fresh copy of m, so a changed digest can only come from that one
    // edit.
    auto changed = [&](auto edit) {
        CodeMemory other = m;
        edit(other);
        return CodeImageSha256(other) != base;
    };
    EXPECT_TRUE(changed([](CodeMemory& o) { o.ROM[1] = 0x1235; }));
    EXPECT_TRUE(changed([](CodeMemory& o) { o.EEPROM[0] = 0xFE; }));
    EXPECT_TRUE(changed([](CodeMemory& o) { o.IdText = "0124"; }));
    EXPECT_TRUE(changed([](CodeMemory& o) { o.Fuse[6] = 1; }));
    // A word moved from ROM to EEPROM is another image.
    EXPECT_TRUE(changed([](CodeMemory& o) {
        // The ROM loses its word 0x1234 and the EEPROM gains the byte 0x34, so the digest has to
        // reflect where one part ends and the next begins.
        o.ROM.pop_back();
        o.EEPROM.push_back(0x34);
    }));
}

// A chip with both factory calibrations: an OSCAL word, which takes the last of the 1024 ROM
// words, and band-gap bits in the configuration word.
ChipRecord Pic12f675() {
    ChipRecord chip;
    chip.Name = "12F675";
    chip.WordMask = 0x3FFF;
    chip.ROMsize = 1024;
    chip.EEPROMsize = 128;
    chip.CALword = true;
    chip.BandGap = true;
    return chip;
}

TEST(CalibrationVault, ARestoredEntryPutsTheChipsOwnValuesBack) {
    test::TempDir dir;
    CalibrationVault vault(dir.file("vault.jsonl"));
    // The entries are handed over with number 0. An entry's number comes from its line in the
    // file, which is why the second one is found as 2 below.
    ASSERT_EQ(vault.Keep({0, "t1", "12F675", 0x3448, 1, 1000u, "board A"}), std::nullopt);
    ASSERT_EQ(vault.Keep({0, "t2", "12F675", 0x3460, 2, std::nullopt, ""}), std::nullopt);
    const auto listing = std::get<VaultListing>(vault.List());
    ASSERT_EQ(listing.Entries.size(), 2u);
    EXPECT_EQ(listing.Entries[0].Serial, 1000u);

    const ChipRecord chip = Pic12f675();
    CodeMemory memory;
    memory.ROM.assign(1024, 0x3FFF);
    memory.Fuse[0] = 0x31FF;
    const auto entry = std::get<VaultEntry>(vault.Find(2));
    ASSERT_EQ(RestoreCalibration(memory, chip, entry), std::nullopt);
    // The OSCAL word goes to the last ROM address, 1024 - 1 = 1023; the word before it stays
    // blank.
    EXPECT_EQ(memory.ROM[1023], 0x3460);
    // The band-gap value fills the top two bits of the 14-bit word. 0x31FF has 11 there; the value
    // 2 makes them 10, which gives 0x21FF, and the lower twelve bits stay as they were.
    EXPECT_EQ(memory.Fuse[0], 0x21FF);
    EXPECT_EQ(memory.ROM[1022], 0x3FFF);
}

TEST(CalibrationVault, MalformedEntriesAreRefusedAndTheirLinesKeepTheirNumbers) {
    test::TempDir dir;
    const std::string path = dir.file("vault.jsonl");
    // In hex, 13380 is 0x3444, a RETLW instruction of the 14-bit core, while 4660 is 0x1234, which
    // is not. A band gap of 5 does not fit in two bits.
    ASSERT_TRUE(WriteFileAtomic(path, "{\"chip\":\"12F675\",\"oscal\":13380}\n"
                                      "{\"chip\":\"12F6\n" // torn
                                      "{\"chip\":\"12F675\",\"oscal\":4660}\n"
                                      "{\"chip\":\"12F675\",\"bandgap\":5}\n"
                                      "{\"chip\":\"12F629\",\"oscal\":13380}\n"));
    CalibrationVault vault(path);
    const auto listing = std::get<VaultListing>(vault.List());
    // The torn line is reported by its number and still counted, so the entries after it remain 3,
    // 4 and 5.
    EXPECT_EQ(listing.Unreadable, std::vector<int>{2});
    const ChipRecord chip = Pic12f675();
    const struct {
        int number;
        const char* reason; // nullptr: accepted
    } cases[] = {
        {1, nullptr},
        {2, "no readable entry 2"},
        {3, "OSCAL word 1234 is not a RETLW instruction"},
        {4, "band-gap bits out of range"},
        {5, "was read from a 12F629, not a 12F675"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        CodeMemory memory;
        memory.ROM.assign(1024, 0x3FFF);
        const CodeMemory before = memory;
        auto found = vault.Find(c.number);
        std::optional<std::string> error;
        // A refusal can come from two places: Find fails for a line it cannot read, and
        // RestoreCalibration for an entry that is readable but does not suit the chip. Both end up
        // in the same error for the check below.
        if (auto* text = std::get_if<std::string>(&found))
            error = *text;
        else
            error = RestoreCalibration(memory, chip, std::get<VaultEntry>(found));
        if (!c.reason) {
            EXPECT_EQ(error, std::nullopt);
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        // A refused entry must not have written its OSCAL word before the refusal.
        EXPECT_EQ(memory.ROM, before.ROM);
    }
}

} // namespace
} // namespace bw

namespace bw {
namespace {

TEST(ProductionBench, EachProgrammedChipGetsItsNumberInTheImageTheLogAndTheVault) {
    test::TempDir dir;
    // No step or byte order is given. The numbers go up by 1, and the high byte comes first:
    // 0x0101 and then 0x0102 land in EEPROM bytes 2 and 3.
    ASSERT_TRUE(WriteFileAtomic(dir.file("serial.txt"),
                                "area = eeprom\naddress = 2\nwidth = 2\nnext = 0x0101\n"));
    ProductionBench bench({dir.file("serial.txt"), dir.file("log.jsonl"), dir.file("vault.jsonl")});
    const ChipRecord chip = Pic12f675();
    for (int chipNo = 0; chipNo < 2; ++chipNo) {
        CodeMemory memory;
        memory.ROM.assign(1024, 0x3FFF);
        memory.EEPROM.assign(128, 0xFF);
        // The image shows the number the chip is expected to get; none is spent yet.
        ASSERT_EQ(bench.PrepareImage(memory, chip), std::nullopt);
        EXPECT_EQ(memory.EEPROM[3], 0x01 + chipNo);
        // Preparing the image has put the number into it, but the counter still stands at the same
        // value.
        EXPECT_EQ(bench.NextSerial(), 0x0101u + chipNo);
        ASSERT_EQ(bench.NumberTheChip(memory, chip), std::nullopt);
        EXPECT_EQ(memory.EEPROM[2], 0x01);
        EXPECT_EQ(memory.EEPROM[3], 0x01 + chipNo);
        // The facts set here carry no serial number, yet the log and vault lines have one, so
        // Record belongs after NumberTheChip for the same chip. Chip and Image are pointers to
        // objects of this loop pass and must be alive during the call.
        ChipCommandFacts facts;
        facts.Operation = "program";
        facts.Outcome = chipNo == 0 ? "success" : "mismatch";
        facts.Exit = chipNo == 0 ? 0 : 4;
        facts.Chip = &chip;
        facts.Image = &memory;
        facts.Oscal = 0x3440 + chipNo;
        ASSERT_EQ(bench.Record(facts), std::nullopt);
    }
    // Two chips have used up 0x0101 and 0x0102; the mismatch of the second did not give its number
    // back.
    EXPECT_EQ(bench.NextSerial(), 0x0103u);
    const auto lines = ReadTextLines(dir.file("log.jsonl"));
    ASSERT_TRUE(lines && lines->size() == 2);
    const auto failed = ParseProductionLogLine((*lines)[1]);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->Serial, 0x0102u); // a failed chip keeps its number in the log
    EXPECT_EQ(failed->Exit, 4);
    const auto vault = std::get<VaultListing>(CalibrationVault(dir.file("vault.jsonl")).List());
    ASSERT_EQ(vault.Entries.size(), 2u);
    // The failed chip's calibration is kept too: 0x3440 + 1, under its own serial number.
    EXPECT_EQ(vault.Entries[1].Oscal, 0x3441);
    EXPECT_EQ(vault.Entries[1].Serial, 0x0102u);
}

} // namespace
} // namespace bw
