// The production bench's parts behind the window: the settings file beside pro.dat, the
// serial-number dialog's field checks, and the log as a table with its CSV.

#include <gtest/gtest.h>

#include <variant>

#include "production/production_log.h"
#include "production/production_log_table.h"
#include "production/production_settings.h"
#include "production/serial_scheme_input.h"

namespace bw {
namespace {

TEST(ProductionSettings, RoundTripAndStayOffWhenIncomplete) {
    ProductionSettings s;
    s.SerialFile = "/bench/serial #2.txt"; // '#' and '=' belong to the name
    s.SerialOn = true;
    s.LogFile = "/bench/log=a.jsonl";
    s.LogOn = true;
    s.VaultFile = "/bench/vault.jsonl";
    s.WatchFiles = true;
    s.ProgramOnChange = true;
    // The whole struct is compared after a trip through the text, so a setting that is written but
    // not read back, or the reverse, fails here.
    EXPECT_TRUE(ParseProductionSettings(FormatProductionSettings(s)) == s);
    const BenchFiles files = BenchFilesOf(s);
    EXPECT_EQ(files.SerialFile, s.SerialFile);
    EXPECT_EQ(files.LogFile, s.LogFile);
    EXPECT_TRUE(files.VaultFile.empty()); // named but off

    // A switch without its file, programming without the watch, unknown keys and CR LF.
    const ProductionSettings odd = ParseProductionSettings(
        "serial = on\r\nlog-file = \r\nlog = on\r\nprogram-on-change = on\r\nfuture = 1\r\n"
        "vault-file = /v\r\nvault = maybe\r\n");
    // VaultOn is off for another reason than the rest: its file is named, but "maybe" is not a
    // value that switches it on.
    EXPECT_TRUE(!odd.SerialOn && !odd.LogOn && !odd.ProgramOnChange && !odd.VaultOn);
    // The bad switch value does not cost the file name its setting, and the CR before the line
    // feed does not become part of the name.
    EXPECT_EQ(odd.VaultFile, std::string("/v"));
    EXPECT_TRUE(ParseProductionSettings("") == ProductionSettings{});

    // A name with a line break cannot be written as one line: it is dropped, not split.
    ProductionSettings broken;
    // Written out as it stands, this name would put "log = on" on a line of its own, where the
    // parser would take it for the switch.
    broken.LogFile = "/a\nlog = on";
    const ProductionSettings back = ParseProductionSettings(FormatProductionSettings(broken));
    EXPECT_TRUE(back.LogFile.empty() && !back.LogOn);
}

TEST(SerialSchemeInput, FieldsAreCheckedWithAMessageNamingTheField) {
    struct Case {
        const char* name;
        SerialArea area;
        const char* address;
        int width;
        SerialForm form;
        const char* step;
        const char* next;
        bool sixteenBitChip;
        const char* message; // empty: accepted
    };
    const auto E = SerialArea::Eeprom;
    const auto R = SerialArea::Rom;
    const auto raw = SerialForm::Raw;
    const auto retlw = SerialForm::Retlw;
    // The refused values sit close to the limits: 18446744073709551616 is 2^64, one more than 64
    // bits hold, and 65536 is the first number that needs a third byte. The address "3F0" shows
    // that hex is read without its 0x prefix too.
    const Case cases[] = {
        {"good EEPROM", E, "0x10", 2, raw, "1", "1000", false, ""},
        {"good ROM RETLW", R, "3F0", 4, retlw, "5", "7", false, ""},
        {"address not hex", E, "", 2, raw, "1", "1", false, "The start address"},
        {"address too far", E, "0x1000000", 2, raw, "1", "1", false, "The start address"},
        {"step zero", E, "0", 2, raw, "0", "1", false, "The step"},
        {"next empty", E, "0", 2, raw, "1", "", false, "The next number must be"},
        {"next beyond 64 bits", E, "0", 8, raw, "1", "18446744073709551616", false,
         "The next number is too large: the largest is 18446744073709551615."},
        {"next too wide", E, "0", 2, raw, "1", "65536", false,
         "The next number 65536 needs more than 2 bytes"},
        {"RETLW in EEPROM", E, "0", 2, retlw, "1", "1", false, "A RETLW table goes in ROM"},
        {"past the EEPROM", E, "0x3F", 2, raw, "1", "1", false,
         "This scheme does not suit the selected chip"},
        {"RETLW on 16-bit", R, "0x100", 2, retlw, "1", "1", true,
         "This scheme does not suit the selected chip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChipRecord chip;
        chip.Name = c.sixteenBitChip ? "18F452" : "16F84A";
        chip.WordMask = c.sixteenBitChip ? 0xFFFF : 0x3FFF;
        chip.ROMsize = c.sixteenBitChip ? 16384 : 1024;
        // With 64 bytes the last EEPROM address is 0x3F, so the two-byte number of "past the
        // EEPROM" starts inside and ends one byte too far.
        chip.EEPROMsize = 64;
        SerialSchemeInput input;
        input.Area = c.area;
        input.Address = c.address;
        input.Width = c.width;
        input.Form = c.form;
        input.Step = c.step;
        input.Next = c.next;
        const auto result = SchemeFromInput(input, &chip);
        if (std::string(c.message).empty()) {
            // The streamed std::get runs only when the assertion fails, that is, when the variant
            // really holds the message. On success it would throw.
            ASSERT_TRUE(std::holds_alternative<SerialScheme>(result))
                << std::get<std::string>(result);
            // What the fields show of a scheme reads back as that scheme.
            const SerialScheme& scheme = std::get<SerialScheme>(result);
            EXPECT_TRUE(std::get<SerialScheme>(SchemeFromInput(InputFromScheme(scheme), &chip)) ==
                        scheme);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            // rfind with position 0 tests for a prefix, so the table gives only the start of a
            // message and the details after it may vary.
            EXPECT_EQ(std::get<std::string>(result).rfind(c.message, 0), 0u)
                << std::get<std::string>(result);
        }
    }
}

TEST(ProductionLogTable, RowsKeepEveryLineAndCsvQuotesWhatNeedsIt) {
    ProductionRecord a;
    a.Time = "2026-12-15T07:30:00.000Z";
    a.Board = "Birch-A";
    a.Port = "sim";
    a.Chip = "16F84A";
    // The comma and the quotes in this path are there for the CSV check at the end, where both
    // force quoting.
    a.Files = {{"/src/a,b \"v2\".hex", "00"}};
    a.Operation = "program";
    a.Outcome = "success";
    a.Serial = 1000;
    ProductionRecord b = a;
    // The second record is a copy, so it differs from the first only in the operation, the
    // outcome, the exit code, the address and the missing serial number.
    b.Operation = "verify";
    b.Outcome = "mismatch";
    b.Exit = 4;
    b.MismatchAddress = 0x21;
    b.Serial.reset();
    // Five lines: a record, a cut line, an empty one, another record, and a fragment with no line
    // break after it.
    const std::string text = ProductionLogLine(a) + "\n" + "{\"cut\n" + "\n" +
                             ProductionLogLine(b) + "\n" + "{\"time\":\"2026";
    const std::vector<LogRow> rows = LogRowsOf(text);
    ASSERT_EQ(rows.size(), std::size_t{4}); // the empty line is no row
    EXPECT_EQ(rows[0].Kind, LogRowKind::Record);
    EXPECT_EQ(rows[1].Kind, LogRowKind::Unreadable);
    EXPECT_EQ(rows[1].Line, 2);
    EXPECT_EQ(rows[2].Line, 4);
    EXPECT_EQ(rows[3].Kind, LogRowKind::TornLastLine);
    EXPECT_EQ(rows[3].Cells.back().find("torn last line"), 0u);
    // Cell 8 is the Mismatch column of the header below, counted from 0; the address 0x21 is shown
    // with four hex digits.
    EXPECT_EQ(rows[2].Cells[8], std::string("0x0021"));

    // The words of a filter are matched apart from each other, in any order and without regard to
    // case, and all must occur: the first row has the chip but not the mismatch. A blank filter
    // lets even an unreadable row pass.
    EXPECT_TRUE(LogRowMatches(rows[2], "MISMATCH 16f84a"));
    EXPECT_FALSE(LogRowMatches(rows[0], "mismatch 16f84a"));
    EXPECT_TRUE(LogRowMatches(rows[3], "torn"));
    EXPECT_TRUE(LogRowMatches(rows[1], "  "));

    const std::string csv = LogCsv({&rows[0]});
    const auto header = csv.substr(0, csv.find("\r\n"));
    EXPECT_EQ(header, std::string("Line,Time,Board,Port,Chip,Operation,Outcome,Exit,Mismatch,"
                                  "Serial,OSCAL,Band gap,Duration (ms),Files,Image SHA-256,Note"));
    // Past the header and its CR LF comes the one row. Values that are not set leave an empty
    // field, while an exit code or duration of 0 is written as 0. The path is enclosed in quotes
    // and its own quotes are doubled.
    EXPECT_EQ(csv.substr(header.size() + 2),
              std::string("1,2026-12-15T07:30:00.000Z,Birch-A,sim,16F84A,program,success,0,,1000,"
                          ",,0,\"/src/a,b \"\"v2\"\".hex\",,\r\n"));
}

} // namespace
} // namespace bw
