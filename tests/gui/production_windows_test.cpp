// The production bench in the real window: the serial-number dialog, the log viewer, the vault
// restore in the OSCAL dialog and programming on change, each driven through the window's menus
// and buttons against the built-in stand-in board.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <sstream>

#include "gui/log_viewer_window.h"
#include "gui/oscal_window.h"
#include "gui/production_windows.h"
#include "gui/serial_numbers_form.h"
#include "gui/vault_pick_dialog.h"
#include "gui_fixture.h"
#include "gui_test_support.h"
#include "production/production_log.h"
#include "production/serial_counter.h"
#include "runtime/watched_hex_check.h"
#include "support/hex_lines.h"

using namespace bw;
using namespace bw::test;

namespace {

const std::string kDemoHex = std::string(BW_SOURCE_DIR) + "/examples/demo/blink_16f84a.hex";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

class ProductionWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void serialDialogChecksTheFieldsAndWritesTheScheme();
    void eachProgramRunBurnsTheNextNumberAndTheStatusRowMovesOn();
    void logViewerShowsEveryLineFiltersAndExportsCsv();
    void oscalDialogRestoresACheckedVaultEntry();
    void aFileRewrittenInTwoStepsIsLoadedOnceWholeAndProgrammedOnce();
    void serialNumbersThatDoNotFitTheChipCanBeSwitchedOff();
};

void ProductionWindowsTest::serialDialogChecksTheFieldsAndWritesTheScheme() {
    GuiRig rig;
    rig.Start();
    QVERIFY(rig.WaitIdle());
    emit rig.Find<QComboBox>("ChipSelect")->activated(rig.ChipIndex("16F84A"));
    const std::string counter = rig.dir + "serial.txt";
    gui::SerialNumbersForm& form = rig.app->Production().SerialForm();
    auto* label = rig.Find<QLabel>("SerialLabel");
    QVERIFY(label && !label->isVisible());

    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no file", [&] { form.FileEdit()->clear(); }, "Choose the counter file"},
        {"no address", [&] { form.AddressEdit()->clear(); }, "The start address"},
        {"step 0", [&] { form.StepEdit()->setText("0"); }, "The step must be"},
        {"too wide",
         [&] {
             form.WidthSpin()->setValue(1);
             form.NextEdit()->setText("256");
         },
         "The next number 256 needs more than 1 bytes"},
        {"RETLW in EEPROM", [&] { form.FormCombo()->setCurrentIndex(1); },
         "A RETLW table goes in ROM"},
        {"past the 64 EEPROM bytes", [&] { form.AddressEdit()->setText("3F"); },
         "This scheme does not suit the selected chip"},
    };
    bool ran = false;
    WhenModal([&](QDialog& dialog) {
        QCOMPARE(&dialog, static_cast<QDialog*>(&form));
        const auto good = [&] {
            form.OnCheck()->setChecked(true);
            form.FileEdit()->setText(QString::fromStdString(counter));
            form.AreaCombo()->setCurrentIndex(0);
            form.AddressEdit()->clear();
            QTest::keyClicks(form.AddressEdit(), "0x10");
            form.WidthSpin()->setValue(2);
            form.FormCombo()->setCurrentIndex(0);
            form.OrderCombo()->setCurrentIndex(0);
            form.StepEdit()->setText("7");
            form.NextEdit()->setText("1000");
        };
        for (const Case& c : cases) {
            good();
            c.spoil();
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
            QVERIFY2(QString::fromStdString(rig.prompter.asked.back().text).startsWith(c.message),
                     c.what);
            QVERIFY2(form.isVisible(), c.what);
            QVERIFY2(!std::filesystem::exists(counter), c.what);
        }
        good();
        QCOMPARE(form.RangeLabel()->text(), QString("EEPROM bytes 0x10 to 0x11"));
        ran = true;
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    });
    rig.Window().Action("SerialNumbers1")->trigger();
    QVERIFY(ran);

    SerialScheme expected;
    expected.Area = SerialArea::Eeprom;
    expected.Address = 0x10;
    expected.Width = 2;
    expected.Step = 7;
    expected.Next = 1000;
    QCOMPARE(ReadText(counter), FormatSerialScheme(expected));
    const std::string conf = ReadText(rig.dir + "production.conf");
    QVERIFY(conf.find("serial-file = " + counter + "\n") != std::string::npos);
    QVERIFY(conf.find("serial = on\n") != std::string::npos);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("No. 1000"));

    // Opened again it shows the file; going back below numbers given asks first, and No keeps
    // the file as it was.
    expected.Next = 1014;
    QVERIFY(!SerialCounter(counter).Store(expected));
    ran = false;
    WhenModal([&](QDialog&) {
        QCOMPARE(form.NextEdit()->text(), QString("1014"));
        QCOMPARE(form.WidthSpin()->value(), 2);
        form.NextEdit()->setText("1007");
        rig.prompter.answers = {MsgAnswer::No};
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        QCOMPARE(rig.prompter.asked.back().kind, MsgKind::Warning);
        QVERIFY(form.isVisible());
        ran = true;
    });
    rig.Window().Action("SerialNumbers1")->trigger();
    QVERIFY(ran);
    QCOMPARE(ReadText(counter), FormatSerialScheme(expected));
}

void ProductionWindowsTest::eachProgramRunBurnsTheNextNumberAndTheStatusRowMovesOn() {
    GuiRig rig;
    const std::string counter = rig.dir + "serial.txt";
    const std::string log = rig.dir + "bench.jsonl";
    WriteText(counter, "area = eeprom\naddress = 0x10\nwidth = 2\nstep = 7\nnext = 1000\n");
    WriteText(rig.dir + "production.conf",
              "serial-file = " + counter + "\nserial = on\nlog-file = " + log + "\nlog = on\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    emit rig.Find<QComboBox>("ChipSelect")->activated(rig.ChipIndex("16F84A"));
    rig.files.openAnswer = kDemoHex;
    rig.Window().Action("Open1")->trigger();
    auto* label = rig.Find<QLabel>("SerialLabel");
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("No. 1000"));
    std::vector<LinkOutcome> programmed;
    connect(&rig.app->Signals(), &gui::ModelSignals::finished, this,
            [&](LinkOperation op, LinkOutcome o) {
                if (op == LinkOperation::Program) programmed.push_back(o);
            });

    // Two chips: each gets its own number in EEPROM bytes 0x10 and 0x11, most significant first.
    const std::uint64_t numbers[] = {1000, 1007};
    for (std::size_t run = 0; run < 2; ++run) {
        rig.Window().Action("Program1")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(programmed.size(), run + 1, 30000);
        QCOMPARE(programmed.back(), LinkOutcome::Success);
        QVERIFY(rig.WaitIdle());
        sim::Board* board = rig.app->Session().StandIn();
        QVERIFY(board);
        QCOMPARE(board->chip().eepromByte(0x10), static_cast<int>(numbers[run] >> 8));
        QCOMPARE(board->chip().eepromByte(0x11), static_cast<int>(numbers[run] & 0xFF));
        QCOMPARE(label->text(), QString("No. %1").arg(numbers[run] + 7));
    }
    QCOMPARE(std::get<SerialScheme>(SerialCounter(counter).Read()).Next, std::uint64_t{1014});
    // The log has a line per run, each with the number that chip got.
    const std::vector<std::string> lines = Lines(ReadText(log));
    std::vector<std::uint64_t> logged;
    for (const std::string& line : lines)
        if (auto record = ParseProductionLogLine(line); record && record->Operation == "program") {
            QCOMPARE(record->Outcome, std::string("success"));
            logged.push_back(record->Serial.value_or(0));
        }
    QCOMPARE(logged, std::vector<std::uint64_t>(std::begin(numbers), std::end(numbers)));
}

void ProductionWindowsTest::logViewerShowsEveryLineFiltersAndExportsCsv() {
    GuiRig rig;
    const std::string log = rig.dir + "bench.jsonl";
    ProductionRecord r;
    r.Time = "2026-12-15T08:00:00.000Z";
    r.Board = "Birch-A";
    r.Port = "sim";
    r.Chip = "16F84A";
    r.Operation = "program";
    r.Outcome = "success";
    r.Serial = 1000;
    std::string text = ProductionLogLine(r) + "\n";
    r.Operation = "verify";
    r.Outcome = "mismatch";
    r.Exit = 4;
    r.MismatchAddress = 0x12;
    text += ProductionLogLine(r) + "\n";
    r = {};
    r.Chip = "12F675";
    r.Operation = "program";
    r.Outcome = "success";
    r.Serial = 1007;
    text += ProductionLogLine(r) + "\n";
    text += "{\"time\":\"2026-12-15T08:05"; // the write a crash cut short
    WriteText(log, text);
    WriteText(rig.dir + "production.conf", "log-file = " + log + "\nlog = on\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    QVERIFY(rig.Window().Action("ProductionLog1")->isChecked());

    rig.Window().Action("LogViewer1")->trigger();
    gui::LogViewerWindow& viewer = rig.app->Production().LogViewer();
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.Model().rowCount(), 4);
    const QString torn = viewer.Model().index(3, 15).data().toString();
    QVERIFY2(torn.startsWith("torn last line"), qPrintable(torn));

    QTest::keyClicks(viewer.FilterEdit(), "program SUCCESS");
    QCOMPARE(viewer.Model().rowCount(), 2);
    viewer.FilterEdit()->clear();
    QTest::keyClicks(viewer.FilterEdit(), "16f84a");
    QCOMPARE(viewer.Model().rowCount(), 2);
    QCOMPARE(viewer.CountLabel()->text(), QString("2 of 4 lines"));

    const std::string csv = rig.dir + "export.csv";
    rig.productionFiles.answers = {csv};
    QTest::mouseClick(viewer.ExportButton(), Qt::LeftButton);
    // Each exported row is the log line it names, field by field.
    const std::vector<std::string> exported = Lines(ReadText(csv));
    QCOMPARE(exported.size(), std::size_t{3});
    const std::vector<std::string> logLines = Lines(text);
    for (std::size_t i = 1; i < exported.size(); ++i) {
        const QStringList cells = QString::fromStdString(exported[i]).trimmed().split(',');
        QCOMPARE(cells.size(), 16);
        const auto record = ParseProductionLogLine(logLines[cells[0].toUInt() - 1]);
        QVERIFY(record);
        QCOMPARE(cells[4].toStdString(), record->Chip);
        QCOMPARE(cells[5].toStdString(), record->Operation);
        QCOMPARE(cells[6].toStdString(), record->Outcome);
        QCOMPARE(cells[7].toInt(), record->Exit);
        QCOMPARE(cells[9].toStdString(), std::to_string(record->Serial.value_or(0)));
    }
    QCOMPARE(exported[2].substr(0, 2), std::string("2,"));
    viewer.close();

    // Turning the log off and on again asks for the file; a cancelled choice leaves it off.
    rig.Window().Action("ProductionLog1")->trigger();
    QVERIFY(!rig.Window().Action("ProductionLog1")->isChecked());
    rig.productionFiles.answers = {std::nullopt};
    rig.Window().Action("ProductionLog1")->trigger();
    QVERIFY(!rig.Window().Action("ProductionLog1")->isChecked());
    QVERIFY(!rig.app->Production().Settings().LogOn);
    QCOMPARE(rig.productionFiles.titles.back(), std::string("Production Log File"));
}

void ProductionWindowsTest::oscalDialogRestoresACheckedVaultEntry() {
    GuiRig rig;
    const std::string vault = rig.dir + "vault.jsonl";
    WriteText(vault, "{\"time\":\"t1\",\"chip\":\"12F675\",\"oscal\":13440,\"bandgap\":2,"
                     "\"serial\":\"1000\",\"label\":\"read\"}\n"
                     "{\"time\":\"t2\",\"chip\":\"12F675\",\"oscal\":3200,\"bandgap\":null,"
                     "\"serial\":null,\"label\":\"typed by hand\"}\n"
                     "not an entry\n"
                     "{\"time\":\"t3\",\"chip\":\"12F629\",\"oscal\":13456,\"bandgap\":1,"
                     "\"serial\":null,\"label\":\"read\"}\n");
    WriteText(rig.dir + "production.conf", "vault-file = " + vault + "\nvault = on\n");
    const std::string hex = rig.dir + "one.hex";
    WriteText(hex, Rec(0, 0, {0x00, 0x00}) + "\n:00000001FF\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    emit rig.Find<QComboBox>("ChipSelect")->activated(rig.ChipIndex("12F675"));
    rig.files.openAnswer = hex;
    rig.Window().Action("Open1")->trigger();
    QVERIFY(!rig.Model().Memory().ROM.empty());

    gui::OscalWindow* oscal = rig.app->Editors().Oscal();
    bool ran = false;
    WhenModal([&](QDialog& dialog) {
        QCOMPARE(&dialog, static_cast<QDialog*>(oscal));
        QVERIFY(oscal->VaultButt()->isVisible() && oscal->VaultButt()->isEnabled());
        QCOMPARE(oscal->OscEdit()->text(), QString("FF"));
        // The newest entry has a MOVLW word, which a 12F675 cannot take: refused, nothing set.
        WhenModal([&](QDialog& pick) {
            auto* table = pick.findChild<QTableWidget*>("VaultTable");
            QCOMPARE(table->rowCount(), 2); // this chip's entries only
            QCOMPARE(table->item(0, 0)->text(), QString("2"));
            QVERIFY(pick.findChild<QLabel*>("VaultNote")->text().contains("1 line(s)"));
            table->selectRow(0);
            QTest::mouseClick(static_cast<gui::VaultPickDialog&>(pick).OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(oscal->VaultButt(), Qt::LeftButton);
        QCOMPARE(rig.prompter.asked.back().text,
                 std::string("Vault entry not used: OSCAL word 0C80 is not a RETLW instruction"));
        QCOMPARE(oscal->OscEdit()->text(), QString("FF"));
        QCOMPARE(oscal->BGedit()->text(), QString("11"));
        // The entry read from a chip goes into the fields, as if typed.
        WhenModal([&](QDialog& pick) {
            auto* table = pick.findChild<QTableWidget*>("VaultTable");
            table->selectRow(1);
            QTest::mouseClick(static_cast<gui::VaultPickDialog&>(pick).OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(oscal->VaultButt(), Qt::LeftButton);
        QCOMPARE(oscal->RetlwLab()->text(), QString("34"));
        QCOMPARE(oscal->OscEdit()->text(), QString("80"));
        QCOMPARE(oscal->BGedit()->text(), QString("10"));
        ran = true;
        rig.prompter.answers = {MsgAnswer::Yes};
        QTest::mouseClick(oscal->findChild<QPushButton*>("OKButt"), Qt::LeftButton);
    });
    rig.prompter.answers = {MsgAnswer::Yes, MsgAnswer::No}; // OSCAL form, keep Auto Update
    QTest::mouseClick(rig.Find<QPushButton>("OscalButt"), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(rig.Model().Memory().ROM.back(), std::uint16_t{0x3480});
    QCOMPARE(rig.Model().Memory().Fuse[0] & 0x3000, 0x2000);
}

void ProductionWindowsTest::aFileRewrittenInTwoStepsIsLoadedOnceWholeAndProgrammedOnce() {
    GuiRig rig;
    rig.settleMs = 100;
    const std::string hex = rig.dir + "watched.hex";
    const std::string first = ReadText(kDemoHex);
    WriteText(hex, first);
    WriteText(rig.dir + "production.conf", "watch = on\nprogram-on-change = on\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    emit rig.Find<QComboBox>("ChipSelect")->activated(rig.ChipIndex("16F84A"));
    rig.files.openAnswer = hex;
    rig.Window().Action("Open1")->trigger();
    gui::ProductionWindows& production = rig.app->Production();
    QVERIFY(production.Watching());
    QVERIFY(rig.Window().Action("ProgramOnChange1")->isChecked());

    // The assembler's new output: the first word becomes a NOP.
    std::vector<std::string> lines = Lines(first);
    for (auto& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    lines[1] = Rec(
        0, 0, {0x00, 0x00, 0x86, 0x01, 0x83, 0x12, 0x86, 0x09, 0x8C, 0x0B, 0x04, 0x28, 0x03, 0x28});
    std::string head, tail;
    for (std::size_t i = 0; i < lines.size(); ++i)
        (i < 3 ? head : tail) += lines[i] + "\n";
    const ChipRecord& chip = rig.Model().Chips().Chip();
    QVERIFY(WatchedHexProblem(kDemoHex, chip, false) == std::nullopt);

    int programs = 0;
    std::optional<LinkOutcome> outcome;
    connect(&rig.app->Signals(), &gui::ModelSignals::finished, this,
            [&](LinkOperation op, LinkOutcome o) {
                if (op != LinkOperation::Program) return;
                ++programs;
                outcome = o;
            });
    rig.prompter.asked.clear();

    // Step one: the beginning, no end record yet. It settles, is checked and left alone.
    WriteText(hex, head);
    QTRY_COMPARE_WITH_TIMEOUT(production.Refusals(), 1, 10000);
    QCOMPARE(production.Reloads(), 0);
    QCOMPARE(programs, 0);
    QVERIFY2(rig.prompter.asked.empty(), rig.prompter.transcript().c_str());
    QCOMPARE(rig.Model().Memory().ROM[0], std::uint16_t{0x1683}); // the old file still
    QVERIFY(rig.Find<QLabel>("StatusLabel")->text().contains("no end record"));

    // Step two: the rest. Reloaded once, whole, and programmed once.
    std::ofstream(hex, std::ios::binary | std::ios::app) << tail;
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 30000);
    QCOMPARE(*outcome, LinkOutcome::Success);
    QVERIFY(rig.WaitIdle());
    QCOMPARE(production.Reloads(), 1);
    QCOMPARE(programs, 1);
    QCOMPARE(rig.Model().Memory().ROM[0], std::uint16_t{0x0000});
    QVERIFY(rig.Window().windowTitle().endsWith("<watched.hex>"));
    sim::Board* board = rig.app->Session().StandIn();
    QVERIFY(board);
    QCOMPARE(board->chip().romWord(0), 0x0000);
    QCOMPARE(board->chip().romWord(1), 0x0186);
    QVERIFY2(rig.prompter.saw("Programming complete."), rig.prompter.transcript().c_str());
}

// A chip without EEPROM and a scheme that puts the number there: Program says so, and where the
// scheme is changed; the dialog switches serial numbers off all the same, and the status row no
// longer shows a number.
void ProductionWindowsTest::serialNumbersThatDoNotFitTheChipCanBeSwitchedOff() {
    GuiRig rig;
    const std::string counter = rig.dir + "serial.txt";
    const std::string scheme = "area = eeprom\naddress = 0x10\nwidth = 2\nnext = 1000\n";
    WriteText(counter, scheme);
    WriteText(rig.dir + "production.conf", "serial-file = " + counter + "\nserial = on\n");
    const std::string hex = rig.dir + "one.hex";
    WriteText(hex, Rec(0, 0, {0x00, 0x00}) + "\n:00000001FF\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    emit rig.Find<QComboBox>("ChipSelect")->activated(rig.ChipIndex("12F508"));
    QVERIFY(rig.Model().ChipSelected());
    rig.files.openAnswer = hex;
    rig.Window().Action("Open1")->trigger();
    auto* label = rig.Find<QLabel>("SerialLabel");
    QVERIFY(label->isVisible());

    rig.prompter.asked.clear();
    rig.prompter.answers = {MsgAnswer::No}; // the fuses as they are
    std::optional<LinkOutcome> outcome;
    connect(&rig.app->Signals(), &gui::ModelSignals::finished, this,
            [&](LinkOperation op, LinkOutcome o) {
                if (op == LinkOperation::Program) outcome = o;
            });
    rig.Window().Action("Program1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 10000);
    QCOMPARE(*outcome, LinkOutcome::Refused);
    const std::string said = rig.prompter.last();
    QVERIFY2(said.rfind("The serial number does not fit in the 0 EEPROM bytes of 12F508", 0) == 0,
             said.c_str());
    QVERIFY2(said.find("Change the scheme in Options, Production, Serial Numbers") !=
                 std::string::npos,
             said.c_str());
    QCOMPARE(ReadText(counter), scheme); // no number spent

    gui::SerialNumbersForm& form = rig.app->Production().SerialForm();
    bool ran = false;
    bool refused = false;
    WhenModal([&](QDialog&) {
        ran = form.OnCheck()->isChecked();
        form.OnCheck()->setChecked(false);
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        refused = form.isVisible();
        if (refused) form.reject();
    });
    rig.Window().Action("SerialNumbers1")->trigger();
    QVERIFY(ran);
    QVERIFY2(!refused, rig.prompter.transcript().c_str());
    QVERIFY(!rig.app->Production().Settings().SerialOn);
    QVERIFY(ReadText(rig.dir + "production.conf").find("serial = off\n") != std::string::npos);
    QVERIFY(!label->isVisible());
    QCOMPARE(rig.app->Production().NextSerial(), std::optional<std::uint64_t>{});
    QCOMPARE(ReadText(counter), scheme);
}

QTEST_MAIN(ProductionWindowsTest)
#include "production_windows_test.moc"
