// The runtime session on the built-in stand-in board. A box shown by a command or by a timer keeps
// the event loop running; what the board sends meanwhile reaches the link only after the box has
// closed, as one receive event.

#include "runtime/runtime_session.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "common/text_file.h"
#include "production/production_log.h"
#include "production/serial_counter.h"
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

// The window's production settings have one owner, the session's desk, which keeps them in their
// file, sets the bench up from them and gives the status row its number.
TEST_F(SessionOnStandIn, TheDeskKeepsTheProductionSettingsAndTheirRules) {
    ASSERT_TRUE(WriteFileAtomic(dir.file("serial.txt"), "area = eeprom\nnext = 7\n"));
    ProductionDesk& desk = session.Desk();
    desk.Open(dir.file("production.conf"));
    EXPECT_EQ(session.Bench(), nullptr);
    EXPECT_EQ(desk.NextSerial(), std::nullopt);
    int changes = 0;
    desk.SetOnChanged([&] { ++changes; });

    // Programming on change works on what the watch reloads: each switch brings the other along.
    desk.SetProgramOnChange(true);
    EXPECT_TRUE(desk.Settings().WatchFiles);
    desk.SetWatching(false);
    EXPECT_FALSE(desk.Settings().ProgramOnChange);

    desk.UseSerialNumbers(true, dir.file("serial.txt"));
    ASSERT_NE(session.Bench(), nullptr);
    EXPECT_EQ(desk.NextSerial(), 7u);
    desk.UseLog(dir.file("log.jsonl"));
    EXPECT_EQ(session.Bench()->Files().LogFile, dir.file("log.jsonl"));
    // Off: no number for the status row, and the bench numbers no chip; the file is remembered.
    desk.UseSerialNumbers(false, dir.file("serial.txt"));
    EXPECT_EQ(desk.NextSerial(), std::nullopt);
    ASSERT_NE(session.Bench(), nullptr);
    EXPECT_FALSE(session.Bench()->SerialNumbers());
    EXPECT_EQ(changes, 5);

    const ProductionSettings saved = LoadProductionSettings(dir.file("production.conf"));
    EXPECT_TRUE(saved == desk.Settings());
    EXPECT_EQ(saved.SerialFile, dir.file("serial.txt"));
    EXPECT_FALSE(saved.SerialOn);
    EXPECT_TRUE(saved.LogOn);
}

// The production bench on a session: what a programming run spends and logs.
class BenchOnStandIn : public SessionOnStandIn {
  protected:
    BenchOnStandIn() {
        std::filesystem::copy_file(std::string(BW_SOURCE_DIR) + "/resources/chipinfo.cid",
                                   dir.file("chipinfo.cid"));
        EXPECT_TRUE(WriteFileAtomic(dir.file("serial.txt"),
                                    "area = eeprom\naddress = 0x10\nwidth = 2\nnext = 1000\n"));
        // The clock of the log's durations moves a millisecond each time it is read, and an hour
        // while a box stands open when a test says so.
        session.SetClock([this] {
            now += std::chrono::milliseconds(1);
            return now;
        });
    }
    void SetUp() override {
        ASSERT_TRUE(session.Model().LoadChipList());
        ASSERT_GE(session.Model().SelectChipByName("16F84A"), 0);
        Connect();
        session.SetBench(BenchFiles{dir.file("serial.txt"), dir.file("log.jsonl"), ""});
        const std::string hex = std::string(BW_SOURCE_DIR) + "/examples/demo/blink_16f84a.hex";
        ASSERT_TRUE(session.Model().LoadFiles({hex}));
    }
    LinkOutcome Program() {
        const std::size_t before = view.finished.size();
        session.Run([&] { session.Model().ProgButtClick(); });
        EXPECT_TRUE(NestedLoopUntil([&] { return view.finished.size() > before; }));
        return view.finished.empty() ? LinkOutcome::NoAnswer : view.finished.back().outcome;
    }
    std::uint64_t NextNumber() {
        const auto scheme = SerialCounter(dir.file("serial.txt")).Read();
        return std::holds_alternative<SerialScheme>(scheme) ? std::get<SerialScheme>(scheme).Next
                                                            : 0;
    }
    std::vector<ProductionRecord> Records() {
        std::vector<ProductionRecord> records;
        for (const std::string& line : ReadTextLines(dir.file("log.jsonl")).value_or(Lines{}))
            if (auto record = ParseProductionLogLine(line)) records.push_back(*record);
        return records;
    }
    using Lines = std::vector<std::string>;
    std::chrono::steady_clock::time_point now{};
};

// A chip that is not going to be programmed spends no number: No at the blank-check question
// leaves the counter where it was, and the next chip programmed gets that number.
TEST_F(BenchOnStandIn, NoAtTheBlankCheckQuestionSpendsNoNumber) {
    ASSERT_EQ(Program(), LinkOutcome::Success); // a blank chip: no question
    ASSERT_EQ(NextNumber(), 1001u);
    // The chip now holds the program: the blank check asks before going on.
    prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(Program(), LinkOutcome::Refused);
    EXPECT_NE(prompter.transcript().find("Continue to erase and program this chip?"),
              std::string::npos)
        << prompter.transcript();
    EXPECT_EQ(NextNumber(), 1001u);
    prompter.answers = {MsgAnswer::Yes};
    EXPECT_EQ(Program(), LinkOutcome::Success);
    EXPECT_EQ(NextNumber(), 1002u);
    sim::Board* board = session.StandIn();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->chip().eepromByte(0x10), 1001 >> 8);
    EXPECT_EQ(board->chip().eepromByte(0x11), 1001 & 0xFF);
    const auto records = Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].Outcome, "refused");
    EXPECT_EQ(records[1].Serial, std::nullopt);
    EXPECT_EQ(records[2].Serial, 1001u);
}

// The log's duration is the time the board worked, not the time a question stood open.
TEST_F(BenchOnStandIn, TheDurationLeavesOutTheTimeABoxStoodOpen) {
    ASSERT_EQ(Program(), LinkOutcome::Success);
    prompter.answers = {MsgAnswer::Yes};
    prompter.onAsk = [&](const std::string& text) {
        if (text.find("program this chip?") != std::string::npos)
            now += std::chrono::hours(1); // the user went to lunch
    };
    ASSERT_EQ(Program(), LinkOutcome::Success);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_GT(records[1].DurationMs, 0);
    EXPECT_LT(records[1].DurationMs, 3'600'000);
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
    const LinkScreen& screen = session.Model().Screen();
    EXPECT_EQ(screen.ComLabel, "COM x");
    EXPECT_EQ(screen.SerialOffCaption, "Turn Serial &On");
    EXPECT_TRUE(screen.ControlsEnabled);
    EXPECT_FALSE(session.Model().Link().Timer1Enabled());
}

} // namespace
} // namespace bw
