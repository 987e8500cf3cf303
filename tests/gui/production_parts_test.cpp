// The production bench's window parts that hold no widget: the settings file beside pro.dat, the
// serial-number dialog's field checks, and the log as a table with its CSV.

#include <QTest>
#include <variant>

#include "gui/production_log_table.h"
#include "gui/production_settings.h"
#include "gui/serial_scheme_input.h"
#include "production/production_log.h"

using namespace bw;
using namespace bw::gui;

class ProductionPartsTest : public QObject {
    Q_OBJECT
  private slots:
    void settingsRoundTripAndStayOffWhenIncomplete();
    void schemeFieldsAreCheckedWithAMessageNamingTheField_data();
    void schemeFieldsAreCheckedWithAMessageNamingTheField();
    void logRowsKeepEveryLineAndCsvQuotesWhatNeedsIt();
};

void ProductionPartsTest::settingsRoundTripAndStayOffWhenIncomplete() {
    ProductionSettings s;
    s.SerialFile = "/bench/serial #2.txt"; // '#' and '=' belong to the name
    s.SerialOn = true;
    s.LogFile = "/bench/log=a.jsonl";
    s.LogOn = true;
    s.VaultFile = "/bench/vault.jsonl";
    s.WatchFiles = true;
    s.ProgramOnChange = true;
    QVERIFY(ParseProductionSettings(FormatProductionSettings(s)) == s);
    const BenchFiles files = BenchFilesOf(s);
    QCOMPARE(files.SerialFile, s.SerialFile);
    QCOMPARE(files.LogFile, s.LogFile);
    QVERIFY(files.VaultFile.empty()); // named but off

    // A switch without its file, programming without the watch, unknown keys and CR LF.
    const ProductionSettings odd = ParseProductionSettings(
        "serial = on\r\nlog-file = \r\nlog = on\r\nprogram-on-change = on\r\nfuture = 1\r\n"
        "vault-file = /v\r\nvault = maybe\r\n");
    QVERIFY(!odd.SerialOn && !odd.LogOn && !odd.ProgramOnChange && !odd.VaultOn);
    QCOMPARE(odd.VaultFile, std::string("/v"));
    QVERIFY(ParseProductionSettings("") == ProductionSettings{});

    // A name with a line break cannot be written as one line: it is dropped, not split.
    ProductionSettings broken;
    broken.LogFile = "/a\nlog = on";
    const ProductionSettings back = ParseProductionSettings(FormatProductionSettings(broken));
    QVERIFY(back.LogFile.empty() && !back.LogOn);
}

void ProductionPartsTest::schemeFieldsAreCheckedWithAMessageNamingTheField_data() {
    QTest::addColumn<int>("area"); // 0 EEPROM, 1 ROM
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("form"); // 0 raw, 1 RETLW
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("sixteenBitChip");
    QTest::addColumn<QString>("message"); // empty: accepted

    QTest::newRow("good EEPROM") << 0 << "0x10" << 2 << 0 << "1"
                                 << "1000" << false << "";
    QTest::newRow("good ROM RETLW") << 1 << "3F0" << 4 << 1 << "5"
                                    << "7" << false << "";
    QTest::newRow("address not hex") << 0 << "" << 2 << 0 << "1"
                                     << "1" << false << "The start address";
    QTest::newRow("address too far") << 0 << "0x1000000" << 2 << 0 << "1"
                                     << "1" << false << "The start address";
    QTest::newRow("step zero") << 0 << "0" << 2 << 0 << "0"
                               << "1" << false << "The step";
    QTest::newRow("next empty") << 0 << "0" << 2 << 0 << "1"
                                << "" << false << "The next number";
    QTest::newRow("next too wide")
        << 0 << "0" << 2 << 0 << "1"
        << "65536" << false << "The next number 65536 needs more than 2 bytes";
    QTest::newRow("RETLW in EEPROM") << 0 << "0" << 2 << 1 << "1"
                                     << "1" << false << "A RETLW table goes in ROM";
    QTest::newRow("past the EEPROM")
        << 0 << "0x3F" << 2 << 0 << "1"
        << "1" << false << "This scheme does not suit the selected chip";
    QTest::newRow("RETLW on 16-bit")
        << 1 << "0x100" << 2 << 1 << "1"
        << "1" << true << "This scheme does not suit the selected chip";
}

void ProductionPartsTest::schemeFieldsAreCheckedWithAMessageNamingTheField() {
    QFETCH(int, area);
    QFETCH(QString, address);
    QFETCH(int, width);
    QFETCH(int, form);
    QFETCH(QString, step);
    QFETCH(QString, next);
    QFETCH(bool, sixteenBitChip);
    QFETCH(QString, message);
    ChipRecord chip;
    chip.Name = sixteenBitChip ? "18F452" : "16F84A";
    chip.WordMask = sixteenBitChip ? 0xFFFF : 0x3FFF;
    chip.ROMsize = sixteenBitChip ? 16384 : 1024;
    chip.EEPROMsize = 64;
    SerialSchemeInput input;
    input.Area = area == 1 ? SerialArea::Rom : SerialArea::Eeprom;
    input.Address = address.toStdString();
    input.Width = width;
    input.Form = form == 1 ? SerialForm::Retlw : SerialForm::Raw;
    input.Step = step.toStdString();
    input.Next = next.toStdString();
    const auto result = SchemeFromInput(input, &chip);
    if (message.isEmpty()) {
        QVERIFY2(std::holds_alternative<SerialScheme>(result),
                 std::get_if<std::string>(&result) ? std::get<std::string>(result).c_str() : "");
        // What the fields show of a scheme reads back as that scheme.
        const SerialScheme& scheme = std::get<SerialScheme>(result);
        QVERIFY(std::get<SerialScheme>(SchemeFromInput(InputFromScheme(scheme), &chip)) == scheme);
    } else {
        QVERIFY(std::holds_alternative<std::string>(result));
        QVERIFY2(QString::fromStdString(std::get<std::string>(result)).startsWith(message),
                 std::get<std::string>(result).c_str());
    }
}

void ProductionPartsTest::logRowsKeepEveryLineAndCsvQuotesWhatNeedsIt() {
    ProductionRecord a;
    a.Time = "2026-12-15T07:30:00.000Z";
    a.Board = "Birch-A";
    a.Port = "sim";
    a.Chip = "16F84A";
    a.Files = {{"/src/a,b \"v2\".hex", "00"}};
    a.Operation = "program";
    a.Outcome = "success";
    a.Serial = 1000;
    ProductionRecord b = a;
    b.Operation = "verify";
    b.Outcome = "mismatch";
    b.Exit = 4;
    b.MismatchAddress = 0x21;
    b.Serial.reset();
    const std::string text = ProductionLogLine(a) + "\n" + "{\"cut\n" + "\n" +
                             ProductionLogLine(b) + "\n" + "{\"time\":\"2026";
    const std::vector<LogRow> rows = LogRowsOf(text);
    QCOMPARE(rows.size(), std::size_t{4}); // the empty line is no row
    QCOMPARE(rows[0].Kind, LogRowKind::Record);
    QCOMPARE(rows[1].Kind, LogRowKind::Unreadable);
    QCOMPARE(rows[1].Line, 2);
    QCOMPARE(rows[2].Line, 4);
    QCOMPARE(rows[3].Kind, LogRowKind::TornLastLine);
    QVERIFY(rows[3].Cells.back().find("torn last line") == 0);
    QCOMPARE(rows[2].Cells[8], std::string("0x0021"));

    QVERIFY(LogRowMatches(rows[2], "MISMATCH 16f84a"));
    QVERIFY(!LogRowMatches(rows[0], "mismatch 16f84a"));
    QVERIFY(LogRowMatches(rows[3], "torn"));
    QVERIFY(LogRowMatches(rows[1], "  "));

    const std::string csv = LogCsv({&rows[0]});
    const auto header = csv.substr(0, csv.find("\r\n"));
    QCOMPARE(header, std::string("Line,Time,Board,Port,Chip,Operation,Outcome,Exit,Mismatch,"
                                 "Serial,OSCAL,Band gap,Duration (ms),Files,Image SHA-256,Note"));
    QCOMPARE(csv.substr(header.size() + 2),
             std::string("1,2026-12-15T07:30:00.000Z,Birch-A,sim,16F84A,program,success,0,,1000,,,"
                         "0,\"/src/a,b \"\"v2\"\".hex\",,\r\n"));
}

QTEST_MAIN(ProductionPartsTest)
#include "production_parts_test.moc"
