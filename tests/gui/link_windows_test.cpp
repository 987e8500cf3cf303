// The link's dialogs in use: the commands that open them, on the runtime session with the
// built-in stand-in board answering real bytes.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "gui/debug_form.h"
#include "gui/erase_form.h"
#include "gui/port_form.h"
#include "gui/qt_link_dialogs.h"
#include "gui_test_support.h"
#include "runtime/runtime_session.h"
#include "support/no_dialogs.h"
#include "support/recording_view.h"

using namespace bw;
using namespace bw::gui;
using bw::test::Click;
using bw::test::ScriptedPrompter;
using bw::test::Unscripted;
using bw::test::WhenModal;

namespace {

// The program directory of one test, with ports 1 and 2 leading to the stand-in.
struct Rig {
    Rig() {
        const QString path = dir.path() + "/";
        test::WriteProgramDir(path, "1 = sim\n2 = sim\n");
        dialogs = std::make_unique<QtLinkDialogs>(
            &owner, prompter, [this](int context, QWidget*) { helpAsked.push_back(context); });
        session =
            std::make_unique<RuntimeSession>(ProgramPaths{path.toStdString(), path.toStdString()},
                                             FrontEnd{prompter, noFiles, *dialogs, view});
    }
    ~Rig() { session->Close(); }

    ProjModel& Model() { return session->Model(); }
    // Selects the chip, opens port 1 and waits for the board's announcement.
    bool Connect(const std::string& chip) {
        if (!Model().LoadChipList() || Model().SelectChipByName(chip) < 0) return false;
        if (!Model().Link().ActivateSerialPort(1)) return false;
        Run([this] { Model().Link().ResetProgrammer(); });
        return WaitFor(LinkOperation::Reset) == LinkOutcome::Success;
    }
    void Run(const std::function<void()>& command) { session->Run(command); }
    // The outcome of the next operation of this kind to finish.
    std::optional<LinkOutcome> WaitFor(LinkOperation op) {
        const auto done = [&] {
            for (const auto& [o, outcome] : view.finished)
                if (o == op) return true;
            return false;
        };
        if (!QTest::qWaitFor(done, 30000)) return std::nullopt;
        for (auto it = view.finished.begin(); it != view.finished.end(); ++it)
            if (it->op == op) {
                const LinkOutcome outcome = it->outcome;
                view.finished.erase(it);
                return outcome;
            }
        return std::nullopt;
    }

    QTemporaryDir dir;
    QWidget owner;
    ScriptedPrompter prompter{Unscripted::Decline};
    test::NoDialogs noFiles;
    test::RecordingView view;
    std::vector<int> helpAsked;
    std::unique_ptr<QtLinkDialogs> dialogs;
    std::unique_ptr<RuntimeSession> session;
};

} // namespace

class LinkWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    // The address typed in the dialog reaches the chip: written as GOTO 0x0200 and read back.
    void debugVectorWriteAndReadOn18F() {
        Rig rig;
        QVERIFY(rig.Connect("18F452"));
        rig.prompter.answers = {MsgAnswer::Yes};
        WhenModal([&](QDialog& dialog) {
            QLineEdit* edit = rig.dialogs->DebugFm().DbEdit();
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("200"));
            Click(dialog, "OKBtn");
        });
        rig.Run([&] { rig.Model().Link().WriteDebugClick(); });
        QCOMPARE(rig.WaitFor(LinkOperation::DebugWrite), std::optional(LinkOutcome::Success));
        QVERIFY(rig.prompter.asked.size() >= 2);
        const std::string question = rig.prompter.asked[rig.prompter.asked.size() - 2].text;
        const std::string expected =
            "Code to be programmed into debug vector...\r\r0x EF FO 01 00\r\rTo";
        QCOMPARE(question.substr(0, expected.size()), expected);
        QCOMPARE(rig.prompter.last(), std::string("QBasic Vector programmed"));
        // The next opening shows the address padded to four digits.
        WhenModal([&](QDialog& dialog) {
            QCOMPARE(rig.dialogs->DebugFm().DbEdit()->text(), QStringLiteral("0200"));
            Click(dialog, "CancelBtn");
        });
        rig.Run([&] { rig.Model().Link().WriteDebugClick(); });
        QCOMPARE(rig.WaitFor(LinkOperation::DebugWrite), std::optional(LinkOutcome::Refused));

        rig.Run([&] { rig.Model().Link().ReadDebugClick(); });
        QCOMPARE(rig.WaitFor(LinkOperation::DebugRead), std::optional(LinkOutcome::Success));
        QCOMPARE(rig.prompter.last(), std::string("Debug Vector\r\r0x EF 00 F0 01"));
    }

    // Blank on a flash chip: Cancel does nothing, Erase Check reports, Erase Chip asks once
    // more and erases.
    void eraseDialogChoices() {
        Rig rig;
        QVERIFY(rig.Connect("16F84A"));
        EraseForm& form = rig.dialogs->EraseFm();

        WhenModal([&](QDialog& dialog) { Click(dialog, "CancelBtn"); });
        rig.Run([&] { rig.Model().Link().BlankButtClick(); });
        QCOMPARE(rig.WaitFor(LinkOperation::Blank), std::optional(LinkOutcome::Refused));
        QVERIFY(rig.prompter.asked.empty());

        WhenModal([&](QDialog& dialog) {
            QVERIFY(form.Echeck()->isChecked());
            Click(dialog, "OKBtn");
        });
        rig.Run([&] { rig.Model().Link().BlankButtClick(); });
        QCOMPARE(rig.WaitFor(LinkOperation::Blank), std::optional(LinkOutcome::Success));
        QCOMPARE(rig.prompter.last().substr(0, 17), std::string("Blank Results: \r\r"));

        rig.prompter.answers = {MsgAnswer::Yes};
        WhenModal([&](QDialog& dialog) {
            QVERIFY(form.Echeck()->isChecked());
            form.Echip()->setChecked(true);
            Click(dialog, "OKBtn");
        });
        rig.Run([&] { rig.Model().Link().BlankButtClick(); });
        QCOMPARE(rig.WaitFor(LinkOperation::Erase), std::optional(LinkOutcome::Success));
        const auto& boxes = rig.prompter.asked;
        QCOMPARE(boxes[boxes.size() - 2].text,
                 std::string("This will totally erase the chip.\r\rDo you wish to continue?"));
        QCOMPARE(boxes.back().text, std::string("Chip has been erased"));
    }

    // The number entered becomes the open port, shown in the status row and kept for pro.dat.
    void portDialogChangesThePort() {
        Rig rig;
        QVERIFY(rig.Connect("16F84A"));
        QCOMPARE(rig.Model().Screen().ComLabel, std::string("COM 1"));
        WhenModal([&](QDialog& dialog) {
            QLineEdit* edit = rig.dialogs->PortFm().PortEdit();
            QCOMPARE(edit->text(), QStringLiteral("1"));
            QTest::keyClicks(edit, QStringLiteral("2"));
            Click(dialog, "OKBtn");
        });
        rig.Run([&] { rig.Model().Link().Port1Click(); });
        QCOMPARE(rig.Model().Link().PortNumber(), 2);
        QCOMPARE(rig.Model().Screen().ComLabel, std::string("COM 2"));
        QCOMPARE(rig.Model().CurrentSettings().Port, 2);
        QVERIFY(rig.Model().Link().CommandsLocked()); // until the board has announced itself
    }
};

QTEST_MAIN(LinkWindowsTest)
#include "link_windows_test.moc"
