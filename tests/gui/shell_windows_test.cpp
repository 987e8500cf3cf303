// The commands that lead out of the main window: the small program window during a real
// programming run on the stand-in, MPLAB Start, help contents and the about box.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "codemem/code_memory.h"
#include "gui/shell_windows.h"
#include "gui_test_support.h"
#include "runtime/runtime_session.h"
#include "support/no_dialogs.h"

using namespace bw;
using namespace bw::gui;
using bw::test::ScriptedPrompter;
using bw::test::Unscripted;

namespace {

// Passes the link's changes on to the small program window, as the main window does.
class ShellView : public LinkView {
  public:
    void StatusChanged(const std::string&) override { Show(); }
    void ProgressChanged(const ProgressBar& bar) override {
        maxPosition = std::max(maxPosition, bar.Position);
        Show();
    }
    void ScreenChanged() override { Show(); }
    void Finished(LinkOperation op, LinkOutcome outcome) override {
        finished.emplace_back(op, outcome);
        Show();
    }
    void Show() {
        if (shell != nullptr) shell->ShowScreen();
    }
    ShellWindows* shell = nullptr;
    int maxPosition = 0;
    std::vector<std::pair<LinkOperation, LinkOutcome>> finished;
};

struct Rig {
    Rig() {
        const QString path = dir.path() + "/";
        test::WriteProgramDir(path, "1 = sim\n");
        session =
            std::make_unique<RuntimeSession>(ProgramPaths{path.toStdString(), path.toStdString()},
                                             FrontEnd{prompter, dialogs, dialogs, view});
        shell = std::make_unique<ShellWindows>(
            &main, session->Model(), prompter,
            [this](const std::function<void()>& command) { session->Run(command); },
            [this](const QString& program) {
                launched.push_back(program);
                return launchSucceeds;
            });
        view.shell = shell.get();
        main.show();
    }
    ~Rig() {
        view.shell = nullptr;
        session->Close();
    }
    ProjModel& Model() { return session->Model(); }
    bool Connect(const std::string& chip) {
        if (!Model().LoadChipList() || Model().SelectChipByName(chip) < 0) return false;
        if (!Model().Link().ActivateSerialPort(1)) return false;
        session->Run([this] { Model().Link().ResetProgrammer(); });
        return QTest::qWaitFor([this] { return !view.finished.empty(); }, 10000) &&
               view.finished.back().second == LinkOutcome::Success;
    }

    QTemporaryDir dir;
    QWidget main;
    ScriptedPrompter prompter{Unscripted::Decline};
    test::NoDialogs dialogs;
    ShellView view;
    std::unique_ptr<RuntimeSession> session;
    std::unique_ptr<ShellWindows> shell;
    std::vector<QString> launched;
    bool launchSucceeds = true;
};

} // namespace

class ShellWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    // The small window in place of the main window: its Program runs the real command, the
    // bar follows the run, its buttons are locked until the run ends, and closing it brings
    // the main window back.
    void flyWindowProgramsTheChipAndGivesTheMainWindowBack() {
        Rig rig;
        QVERIFY(rig.Connect("16F84A"));
        ProjModel& model = rig.Model();
        model.SetAutoUpdateFiles1(false);
        ResetCodeMemory(model.Memory(), model.Chips().Chip(), true);
        for (int i = 0; i < 600; ++i)
            model.Memory().ROM[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(0x3000 + i);
        model.Memory().Fuse[0] = 0x3FF1; // not the erased value: no question about fuses
        rig.prompter.otherwise = Unscripted::Yes;

        rig.shell->FlyWindow1Click();
        FlyForm& fly = rig.shell->Fly();
        QVERIFY(fly.isVisible());
        QVERIFY(!rig.main.isVisible());
        QCOMPARE(fly.windowTitle(), QStringLiteral("Kestrel Birch-A"));

        QTest::mouseClick(fly.ProgButt(), Qt::LeftButton);
        QVERIFY2(!fly.ProgButt()->isEnabled(), rig.prompter.last().c_str());
        QVERIFY(!fly.VerfButt()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return fly.ProgressBar1()->value() > 0; }, 20000));
        QVERIFY(!fly.VerfButt()->isEnabled());
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto& [op, outcome] : rig.view.finished)
                    if (op == LinkOperation::Program) return true;
                return false;
            },
            60000));
        QCOMPARE(rig.view.finished.back().second, LinkOutcome::Success);
        QCOMPARE(rig.prompter.last(), std::string("Programming complete."));
        QVERIFY(rig.view.maxPosition > 0);
        QVERIFY(fly.ProgButt()->isEnabled() && fly.VerfButt()->isEnabled());
        QCOMPARE(fly.ProgressBar1()->value(), 0);

        QTest::mouseClick(fly.VerfButt(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto& [op, outcome] : rig.view.finished)
                    if (op == LinkOperation::Verify) return true;
                return false;
            },
            60000));
        QCOMPARE(rig.prompter.last(), std::string("Data verified"));

        fly.close();
        QVERIFY(rig.main.isVisible());
        QVERIFY(!fly.isVisible());
    }

    void mplabStart() {
        Rig rig;
        rig.Model().ExecuteStartupProcedures({});
        rig.shell->Start1Click(true); // at start-up a missing program says nothing
        QVERIFY(rig.prompter.asked.empty());
        rig.shell->Start1Click();
        QCOMPARE(rig.prompter.last(), std::string("The path for this file is invalid"));
        QCOMPARE(rig.prompter.asked.back().kind, MsgKind::Error);
        QVERIFY(rig.launched.empty());

        const std::string program = rig.dir.filePath("ide").toStdString();
        QFile(QString::fromStdString(program)).open(QIODevice::WriteOnly);
        rig.Model().Mplab().PathChosen(program, rig.prompter,
                                       [](const std::string&) { return true; });
        rig.launchSucceeds = false; // a program that does not start changes nothing
        rig.shell->Start1Click();
        QCOMPARE(rig.launched.size(), std::size_t(1));
        QVERIFY(rig.main.isVisible());
        QVERIFY(!rig.shell->Fly().isVisible());
        rig.launchSucceeds = true;
        rig.shell->Start1Click();
        QCOMPARE(rig.launched.back(), QString::fromStdString(program));
        QVERIFY(!rig.main.isVisible());
        QVERIFY(rig.shell->Fly().isVisible());
        QCOMPARE(rig.prompter.asked.size(), std::size_t(1));
    }

    // Contents waits for the link to be idle; the about box names the board model.
    void contentsAndAbout() {
        Rig rig;
        QVERIFY(rig.Connect("16F84A"));
        rig.session->Run([&] { rig.Model().Link().ReadButtClick(); });
        rig.shell->Contents1Click();
        QVERIFY(!rig.shell->Help().isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !rig.Model().Link().CommandsLocked(); }, 30000));
        rig.shell->Contents1Click();
        QVERIFY(rig.shell->Help().isVisible());
        QCOMPARE(rig.shell->Help().Source(), HelpTopicUrl(0));

        rig.Model().Link().SetProgramVersion(3, false);
        rig.shell->About1Click();
        QCOMPARE(rig.prompter.asked.back().kind, MsgKind::Information);
        QCOMPARE(rig.prompter.last().substr(0, 34),
                 std::string("Kestrel Cedar PICmicro Programmer\r"));
    }
};

QTEST_MAIN(ShellWindowsTest)
#include "shell_windows_test.moc"
