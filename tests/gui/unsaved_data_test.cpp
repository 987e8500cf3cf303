// Data the user has not saved, through the real window: a command that asks whether to save it
// and gets Yes must not throw it away when nothing was written; a merge that fails must not
// take away what was loaded; a model change saves the data that is there.

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QTest>

#include "codemem/hex_reader.h"
#include "gui_fixture.h"

using namespace bw;
using namespace bw::test;

namespace {

const std::string kDemoHex = std::string(BW_SOURCE_DIR) + "/examples/demo/blink_16f84a.hex";
const char* const kSaveQuestion = "Data file has changed. Do you wish to save it?";
const char* const kReadSaveQuestion = "Data file has changed.\r\rDo you wish to save it?";

// The program started with a 16F84A selected, the demo file as the last run's file, and a chip
// in the stand-in's socket that holds the demo program; then the chip is read, which leaves
// changed data.
bool StartAndReadTheChip(GuiRig& rig, QObject* context) {
    std::vector<std::string> settings = SettingsWith(
        1, 1, static_cast<int>(ChipListFor(rig.dir, 1).size()),
        IndexOf(ChipListFor(rig.dir, 1), "16F84A"), "16F84A");
    settings[13] = kDemoHex;
    WriteText(rig.dir + "pro.dat", SettingsText(settings));
    WriteText(rig.dir + "standin-16F84A.hex", ReadText(kDemoHex));
    rig.Start();
    if (!rig.WaitIdle()) return false;
    std::optional<LinkOutcome> read;
    const auto connection = QObject::connect(&rig.app->Signals(), &gui::ModelSignals::finished,
                                             context, [&](LinkOperation op, LinkOutcome o) {
                                                 if (op == LinkOperation::Read) read = o;
                                             });
    rig.Window().Action("Read1")->trigger();
    const bool done = QTest::qWaitFor([&] { return read.has_value(); }, 30000) && rig.WaitIdle();
    QObject::disconnect(connection);
    return done && *read == LinkOutcome::Success && rig.Model().Memory().Changed;
}

} // namespace

class UnsavedDataTest : public QObject {
    Q_OBJECT
  private slots:
    void yesWithoutASaveKeepsTheData_data();
    void yesWithoutASaveKeepsTheData();
    void modelChangeSavesTheDataFirst();
    void failedMergeKeepsWhatWasLoaded();
};

void UnsavedDataTest::yesWithoutASaveKeepsTheData_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {"exit", "load", "clear", "recent", "read", "model", "chip"})
        QTest::newRow(command) << command;
}

// The chip was read. The user starts a command that would replace the data, answers Yes to
// the save question and then cancels the save dialog: the command stops, the data stays.
void UnsavedDataTest::yesWithoutASaveKeepsTheData() {
    QFETCH(QString, command);
    GuiRig rig;
    QVERIFY2(StartAndReadTheChip(rig, this), rig.prompter.transcript().c_str());
    const std::vector<std::uint16_t> rom = rig.Model().Memory().ROM;
    const QString title = rig.Window().windowTitle();
    rig.prompter.asked.clear();
    rig.prompter.answers = {MsgAnswer::Yes};
    std::vector<LinkOperation> started;
    connect(&rig.app->Signals(), &gui::ModelSignals::finished, this,
            [&](LinkOperation op, LinkOutcome o) {
                if (o != LinkOutcome::Refused) started.push_back(op);
            });

    if (command == "exit") rig.Window().close();
    if (command == "load") rig.Window().Action("Open1")->trigger();
    if (command == "clear") rig.Window().Action("Clear1")->trigger();
    if (command == "recent") rig.Window().Action("RecentFile1")->trigger();
    if (command == "read") rig.Window().Action("Read1")->trigger();
    if (command == "model") rig.Window().Action("Cedar1")->trigger();
    if (command == "chip") {
        auto* select = rig.Find<QComboBox>("ChipSelect");
        emit select->activated(select->findText("16F628A"));
    }
    QVERIFY(rig.WaitIdle());
    QCoreApplication::processEvents();

    const std::string question = command == "read" ? kReadSaveQuestion : kSaveQuestion;
    QVERIFY2(rig.prompter.texts() == std::vector<std::string>{question},
             rig.prompter.transcript().c_str());
    QCOMPARE(rig.files.saves(), 1);
    QCOMPARE(rig.files.opens(), 0);
    QVERIFY(started.empty());
    QVERIFY(rig.Model().Memory().ROM == rom);
    QVERIFY(rig.Model().Memory().Changed);
    QVERIFY(rig.Window().isVisible());
    QCOMPARE(rig.Window().windowTitle(), title);
    QCOMPARE(rig.Model().ProgrammerModel(), 1);
    QVERIFY(rig.Window().Action("BirchA")->isChecked());
    QCOMPARE(rig.Find<QComboBox>("ChipSelect")->currentText(), QString("16F84A"));
    QCOMPARE(rig.Model().Chips().Chip().Name, std::string("16F84A"));
}

// With the chip read, the user switches the programmer model and answers Yes: the save dialog
// comes while the 16F84A and its data are still there, and the file holds what was read.
void UnsavedDataTest::modelChangeSavesTheDataFirst() {
    GuiRig rig;
    QVERIFY2(StartAndReadTheChip(rig, this), rig.prompter.transcript().c_str());
    const std::vector<std::uint16_t> rom = rig.Model().Memory().ROM;
    const ChipRecord chip = rig.Model().Chips().Chip();
    rig.prompter.asked.clear();
    rig.prompter.answers = {MsgAnswer::Yes};
    const std::string saved = rig.dir + "saved.hex";
    rig.files.saveAnswer = saved;
    rig.Window().Action("Cedar1")->trigger();
    QVERIFY(!rig.prompter.asked.empty());
    QCOMPARE(rig.prompter.asked[0].text, std::string(kSaveQuestion));
    QVERIFY2(!rig.prompter.saw("Please select a processor"), rig.prompter.transcript().c_str());
    QCOMPARE(rig.files.saves(), 1);
    ScriptedPrompter quiet;
    const auto written = LoadTheHexFile(saved, chip, false, quiet);
    QVERIFY2(written.has_value(), quiet.transcript().c_str());
    QVERIFY(std::equal(written->ROM.begin(), written->ROM.end(), rom.begin(), rom.end()));
    QVERIFY(rig.WaitIdle());
}

// a.hex is loaded; merging a file with a HEX error says which file and why, and leaves the code
// memory, the file list and the caption as they were.
void UnsavedDataTest::failedMergeKeepsWhatWasLoaded() {
    GuiRig rig;
    WriteText(rig.dir + "pro.dat", SettingsWithChip(rig.dir, "16F84A"));
    const std::string bad = rig.dir + "bad.hex";
    WriteText(bad, ":10000000FFFF\r\n:00000001FF\r\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    rig.files.openAnswer = kDemoHex;
    rig.Window().Action("Open1")->trigger();
    const std::vector<std::uint16_t> rom = rig.Model().Memory().ROM;
    QVERIFY(!rom.empty());
    const QString title = rig.Window().windowTitle();
    rig.prompter.asked.clear();
    rig.files.openAnswer = bad;
    rig.Window().Action("Merge1")->trigger();
    QVERIFY2(rig.prompter.asked.size() == 1, rig.prompter.transcript().c_str());
    QCOMPARE(rig.prompter.asked[0].kind, MsgKind::Error);
    QCOMPARE(rig.prompter.asked[0].text.rfind(bad + " was not merged.\r\rError in HEX file", 0),
             std::size_t(0));
    QVERIFY(rig.Model().Memory().ROM == rom);
    QCOMPARE(rig.Model().Files().FileList(), std::vector<std::string>{kDemoHex});
    QCOMPARE(rig.Window().windowTitle(), title);
}

QTEST_MAIN(UnsavedDataTest)
#include "unsaved_data_test.moc"
