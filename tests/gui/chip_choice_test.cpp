// Which chip and which files the window works on: the chip picked after the chip list was edited,
// a chip named on the command line that cannot be selected, and a HEX file named relative to
// the folder the program was started in. Each ends in what the board is sent, or in nothing sent.

#include <iostream>
#include <sstream>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/chip_restore.h"
#include "gui/chip_list_editor_window.h"
#include "gui/socket_image.h"
#include "gui_fixture.h"
#include "gui_test_support.h"

using namespace bw;
using namespace bw::test;

namespace {

const std::string kDemoHex = std::string(BW_SOURCE_DIR) + "/examples/demo/blink_16f84a.hex";

// What the board is told of the chip in the parameter block, as it took it in.
struct ParameterBlock {
    int romWords, eepromBytes, programDelay, eraseMode, programTries, overProgram;
    bool operator==(const ParameterBlock&) const = default;
};

ParameterBlock BlockOf(const ChipRecord& chip) {
    return {chip.ROMsize,   chip.EEPROMsize,   chip.ProgramDelay,
            chip.EraseMode, chip.ProgramTries, chip.OverProgram};
}

ParameterBlock BlockOf(const sim::ChipParameters& p) {
    return {p.romWords, p.eepromBytes, p.programDelay, p.eraseMode, p.programTries, p.overProgram};
}

// The record of `name` in the chip file as it stands now, read by the test itself.
ChipRecord RecordOf(const std::string& dir, const std::string& name) {
    ChipSelection chips;
    ScriptedPrompter quiet;
    chips.CheckAndLoadChipData(dir, 1, quiet);
    chips.SelectTheChip(IndexOf(chips.ChipSelectItems(), name), true, quiet);
    return chips.Chip();
}

} // namespace

class ChipChoiceTest : public QObject {
    Q_OBJECT
  private slots:
    void pickedNameAfterTheChipListWasEdited();
    void namedChipThatCannotBeSelected_data();
    void namedChipThatCannotBeSelected();
    void hexFileNamedRelativeToTheStartFolder();
};

// The chip list editor takes 16F54 out of the list, so every chip after it moves up one place.
// The selector shows the new list with nothing chosen, the empty socket and no chip commands;
// picking a name afterwards programs that name's chip, not the one now at its old place.
void ChipChoiceTest::pickedNameAfterTheChipListWasEdited() {
    GuiRig rig;
    WriteText(rig.dir + "pro.dat", SettingsWithChip(rig.dir, "16F84A"));
    rig.Start();
    QVERIFY(rig.WaitIdle());
    auto* select = rig.Find<QComboBox>("ChipSelect");
    QCOMPARE(select->currentText(), QString("16F84A"));
    QVERIFY(IndexOf(ChipListFor(rig.dir, 1), "16F54") < IndexOf(ChipListFor(rig.dir, 1), "16F628"));

    WhenModal([&](QDialog& dialog) {
        auto* grid = static_cast<gui::ChipListEditorWindow&>(dialog).ChipGrid();
        DoubleClickRow(grid, RowOf(grid, "16F54"));
        QCOMPARE(grid->model()->index(RowOf(grid, "16F54"), 1).data().toString(), QString("N"));
        rig.prompter.answers = {MsgAnswer::Yes}; // "Chip list has changed. Save changes?"
        dialog.reject();
    });
    rig.Window().Action("Edit1")->trigger();
    QVERIFY2(rig.prompter.saw("Chip list has changed.\r\rSave changes?"),
             rig.prompter.transcript().c_str());

    const std::vector<std::string> listed = ChipListFor(rig.dir, 1);
    QCOMPARE(IndexOf(listed, "16F54"), -1);
    QCOMPARE(select->count(), static_cast<int>(listed.size()));
    QCOMPARE(select->currentIndex(), -1);
    QCOMPARE(rig.Find<gui::SocketImage>("SocketImage")->pictureName(), QString("sockets"));
    for (const char* name : {"SaveButt", "ReadButt", "VerfButt", "FuseButt"})
        QVERIFY2(!rig.Find<QPushButton>(name)->isEnabled(), name);
    rig.prompter.asked.clear();
    rig.Window().Action("Program1")->trigger();
    QCOMPARE(rig.prompter.texts(), std::vector<std::string>{"Please select a processor"});

    // The user picks 16F628 by its name in the selector, loads a file and programs.
    emit select->activated(select->findText("16F628"));
    QCOMPARE(rig.Model().Chips().Chip().Name, std::string("16F628"));
    rig.files.openAnswer = kDemoHex;
    rig.Window().Action("Open1")->trigger();
    std::optional<LinkOutcome> programmed;
    connect(&rig.app->Signals(), &gui::ModelSignals::finished, this,
            [&](LinkOperation op, LinkOutcome o) {
                if (op == LinkOperation::Program) programmed = o;
            });
    rig.Window().Action("Program1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(programmed.has_value(), 30000);
    QVERIFY(rig.app->Session().StandIn() != nullptr);
    QCOMPARE(BlockOf(rig.app->Session().StandIn()->parameters()),
             BlockOf(RecordOf(rig.dir, "16F628")));
    QVERIFY2(*programmed == LinkOutcome::Success, rig.prompter.transcript().c_str());
}

void ChipChoiceTest::namedChipThatCannotBeSelected_data() {
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("countOffset"); // pro.dat's chip count against the list's
    QTest::addColumn<bool>("quick");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not in the list, quick run")
        << "16F84" << 0 << true << "16F84 named on the command line was not selected: it is not "
                                   "in the chip list";
    QTest::newRow("list changed, quick run")
        << "pic16f84a" << 1 << true
        << "16F84A named on the command line was not selected: the chip list has changed";
    QTest::newRow("not in the list, window")
        << "16F84" << 0 << false << "16F84 named on the command line was not selected: it is not "
                                    "in the chip list";
    QTest::newRow("list changed, window")
        << "16F84A" << -1 << false
        << "16F84A named on the command line was not selected: the chip list has changed";
}

// The last run closed with a 16F628A selected. A quick run naming a chip that cannot be
// selected must not program the 16F628A with the file: it ends before the port is even opened,
// with the refusal's exit status and the chip and the reason on stderr. Without /Q the window
// says so in one box and on the status line, and starts as usual with the 16F628A.
void ChipChoiceTest::namedChipThatCannotBeSelected() {
    QFETCH(QString, chip);
    QFETCH(int, countOffset);
    QFETCH(bool, quick);
    QFETCH(QString, reason);
    GuiRig rig;
    const std::vector<std::string> chips = ChipListFor(rig.dir, 1);
    const std::string settings = SettingsText(
        SettingsWith(1, 1, static_cast<int>(chips.size()) + countOffset,
                     IndexOf(chips, "16F628A"), "16F628A"));
    WriteText(rig.dir + "pro.dat", settings);
    std::string statusWhileBoxOpen;
    rig.prompter.onAsk = [&](const std::string&) {
        if (statusWhileBoxOpen.empty()) statusWhileBoxOpen = rig.Model().StatusText();
    };
    std::ostringstream err;
    std::streambuf* const stderrBuffer = std::cerr.rdbuf(err.rdbuf());
    std::vector<std::string> args{kDemoHex, chip.toStdString()};
    if (quick) args.insert(args.end(), {"x", "/Q"});
    rig.Start(args);
    if (quick) QTRY_VERIFY_WITH_TIMEOUT(!rig.Window().isVisible(), 10000);
    std::cerr.rdbuf(stderrBuffer);

    const std::string name = CommandLineChipName(chip.toStdString());
    if (quick) {
        QCOMPARE(rig.Window().ExitStatus(), 3);
        QVERIFY2(err.str().find(reason.toStdString()) != std::string::npos, err.str().c_str());
        // Nothing reached a board: the port was never opened, and no box waits for anyone.
        QVERIFY(rig.app->Session().StandIn() == nullptr);
        QVERIFY2(rig.prompter.asked.empty(), rig.prompter.transcript().c_str());
        QCOMPARE(ReadText(rig.dir + "pro.dat"), settings);
        return;
    }
    QVERIFY2(rig.prompter.asked.size() == 1, rig.prompter.transcript().c_str());
    QCOMPARE(rig.prompter.asked[0].kind, MsgKind::Information);
    QVERIFY2(rig.prompter.asked[0].text.find(reason.toStdString()) != std::string::npos,
             rig.prompter.transcript().c_str());
    QCOMPARE(statusWhileBoxOpen.rfind(name + " not selected: ", 0), std::size_t(0));
    QVERIFY(rig.WaitIdle());
    QCOMPARE(rig.Model().StatusText(), std::string("Birch-A board connected"));
    const std::string restored = countOffset == 0 ? "16F628A" : "";
    QCOMPARE(rig.Find<QComboBox>("ChipSelect")->currentText().toStdString(), restored);
}

// Started in the file's own folder with a name relative to it, the program loads that file:
// the same file the command line's check found, named in full in the file list.
void ChipChoiceTest::hexFileNamedRelativeToTheStartFolder() {
    GuiRig rig;
    const std::string work = rig.dir + "work/";
    WriteText(work + "blink.hex", ReadText(kDemoHex));
    WriteText(rig.dir + "pro.dat", SettingsWithChip(rig.dir, "16F84A"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QString::fromStdString(work)));
    rig.Start({"blink.hex", "16F84A"});
    QDir::setCurrent(before);
    QVERIFY2(rig.prompter.asked.empty(), rig.prompter.transcript().c_str());
    QCOMPARE(rig.Model().Files().FileList(), std::vector<std::string>{work + "blink.hex"});
    QVERIFY(!rig.Model().Memory().empty());
    QVERIFY(rig.Window().windowTitle().endsWith("<blink.hex>"));
}

QTEST_MAIN(ChipChoiceTest)
#include "chip_choice_test.moc"
