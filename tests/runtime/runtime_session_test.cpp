// The runtime session on the built-in stand-in board. A box shown by a command or by a timer keeps
// the event loop running; what the board sends meanwhile reaches the link only after the box has
// closed, as one receive event.

#include "runtime/runtime_session.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "serial/serial_test_support.h"
#include "support/no_dialogs.h"
#include "support/recording_view.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace bw {
namespace {

// Runs an event loop of its own, as a box does, until pred holds; false if it never does.
bool NestedLoopUntil(const std::function<bool()>& pred) {
    if (pred()) return true;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (pred()) loop.quit();
    });
    look.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // only a failing test gets here
    loop.exec();
    return pred();
}

// Counts the board's announcements among what the link reported.
class StatusLog : public test::RecordingView {
  public:
    int Connected() const {
        return static_cast<int>(
            std::count(statuses.begin(), statuses.end(), "Birch-A board connected"));
    }
};

class SessionOnStandIn : public testing::Test {
  protected:
    SessionOnStandIn()
        : session(ProgramPaths{dir.dir(), dir.dir()}, FrontEnd{prompter, dialogs, dialogs, view}) {
        test::EnsureApp();
        std::string error;
        EXPECT_EQ(session.UsePortArgument("sim", &error), 1) << error;
    }
    // Opens the port and resets the board, as the program does at its start.
    void Connect() {
        session.Run([&] {
            ASSERT_TRUE(session.Model().Link().ActivateSerialPort(1));
            session.Model().Link().ResetProgrammer();
        });
        ASSERT_TRUE(NestedLoopUntil([&] { return !view.finished.empty(); }));
    }
    // The board restarts by itself (a power glitch): it announces itself unasked.
    void RestartBoardAndAwaitItsBytes() {
        sim::Board* board = session.StandIn();
        ASSERT_NE(board, nullptr);
        const auto before = session.LastReceive();
        board->setDtr(!board->dtr());
        board->setDtr(!board->dtr());
        ASSERT_TRUE(NestedLoopUntil([&] { return session.LastReceive() != before; }));
    }

    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::NoDialogs dialogs;
    StatusLog view;
    RuntimeSession session;
};

TEST_F(SessionOnStandIn, AnnouncementDuringACommandsBoxIsMatchedAfterTheBox) {
    Connect();
    ASSERT_EQ(view.Connected(), 1);
    int connectedInside = -1;
    prompter.onAsk = [&](const std::string&) {
        prompter.onAsk = nullptr; // the first box only
        RestartBoardAndAwaitItsBytes();
        connectedInside = view.Connected();
        EXPECT_TRUE(session.InHandler());
    };
    session.Run([&] { ShowMessage(prompter, MsgKind::Information, "A box"); });
    EXPECT_EQ(connectedInside, 1); // held while the box was open
    EXPECT_EQ(view.Connected(), 2);
    EXPECT_FALSE(session.InHandler());
}

TEST_F(SessionOnStandIn, AnnouncementDuringTheWatchdogsBoxIsMatchedAfterTheBox) {
    // The board stays silent after the reset pulse, so the watchdog reports the failed reset.
    sim::Fault silent;
    silent.kind = sim::FaultKind::Silence;
    silent.command = 256;
    silent.nth = 2;
    silent.times = 1;
    sim::FaultPlan faults;
    faults.faults.push_back(silent);
    session.SetStandInFaults(faults);
    int connectedInside = -1;
    prompter.onAsk = [&](const std::string&) {
        prompter.onAsk = nullptr; // the first box only
        RestartBoardAndAwaitItsBytes();
        connectedInside = view.Connected();
    };
    Connect();
    ASSERT_TRUE(NestedLoopUntil([&] { return view.Connected() > 0; }));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text.rfind("Reset failed.", 0), 0u) << prompter.asked[0].text;
    EXPECT_EQ(connectedInside, 0);
    EXPECT_EQ(view.Connected(), 1);
}

TEST_F(SessionOnStandIn, TheStandInKeepsItsChipFromOneSessionToTheNext) {
    std::filesystem::copy_file(std::string(BW_SOURCE_DIR) + "/resources/chipinfo.cid",
                               dir.file("chipinfo.cid"));
    auto selectChip = [](RuntimeSession& s) {
        ASSERT_TRUE(s.Model().LoadChipList());
        ASSERT_GE(s.Model().SelectChipByName("16F84A"), 0);
    };
    selectChip(session);
    EXPECT_EQ(session.StandIn(), nullptr); // no port open yet
    Connect();
    EXPECT_EQ(session.PortName(), "sim");
    ASSERT_NE(session.StandIn(), nullptr);
    session.StandIn()->chip().setRomWord(0x10, 0x2805);
    session.Close();
    EXPECT_EQ(session.StandIn(), nullptr);

    StatusLog view2;
    RuntimeSession next(ProgramPaths{dir.dir(), dir.dir()},
                        FrontEnd{prompter, dialogs, dialogs, view2});
    selectChip(next);
    std::string error;
    ASSERT_EQ(next.UsePortArgument("sim", &error), 1);
    next.Run([&] { ASSERT_TRUE(next.Model().Link().ActivateSerialPort(1)); });
    ASSERT_NE(next.StandIn(), nullptr);
    EXPECT_EQ(next.StandIn()->chip().romWord(0x10), 0x2805);
}

// A port over the network whose server refuses the connection: the port opens and the board
// reset begins as on any port, then the user sees what a port that does not open shows, and the
// reset ends once, with an outcome a front end can tell from a silent board.
TEST(SessionOnANetworkPort, ARefusedConnectionIsToldAsAPortThatDoesNotOpen) {
    test::EnsureApp();
    test::TempDir dir;
    test::ScriptedPrompter prompter;
    test::NoDialogs dialogs;
    test::RecordingView view;
    RuntimeSession session(ProgramPaths{dir.dir(), dir.dir()},
                           FrontEnd{prompter, dialogs, dialogs, view});
    const test::UnusedTcpPort unused;
    std::string error;
    ASSERT_EQ(
        session.UsePortArgument("rfc2217://127.0.0.1:" + std::to_string(unused.port()), &error), 1)
        << error;
    bool opened = false;
    session.Run([&] {
        opened = session.Model().ActivateSerialPort(1);
        if (opened) session.Model().ResetProgrammer();
    });
    EXPECT_TRUE(opened) << "the port counts as open while it connects";
    ASSERT_TRUE(test::WaitUntil([&] { return !view.finished.empty(); }));
    test::DrainPostedEvents();
    ASSERT_EQ(view.finished.size(), 1u);
    EXPECT_EQ(view.finished[0].op, LinkOperation::Reset);
    EXPECT_EQ(view.finished[0].outcome, LinkOutcome::PortFailed);
    // One box: the port as given and the reason.
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{"There appears to be a problem accessing the COM "
                                        "Port\r\rrfc2217://127.0.0.1:" +
                                        std::to_string(unused.port()) + ": Connection refused"}));
    const LinkScreen& screen = session.Model().Link().Screen();
    EXPECT_EQ(screen.ComLabel, "COM x");
    EXPECT_EQ(screen.SerialOffCaption, "Turn Serial &On");
    EXPECT_TRUE(screen.ControlsEnabled);
    EXPECT_FALSE(session.Model().Link().Timer1Enabled());
}

} // namespace
} // namespace bw
