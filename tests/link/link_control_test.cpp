// Link control: reset and announcement, model matching, watchdog, probe, protocol query, port.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/windows/link_screen.h"
#include "support/link_harness.h"

namespace bw::test {
namespace {

struct LinkControl : ::testing::Test {
    Rig rig;
    void SetUp() override {
        rig.engine.SetProgramVersion(1, false);
        ASSERT_TRUE(rig.engine.ActivateSerialPort(1));
    }
};

TEST_F(LinkControl, ResetPulsesDtrAndMatchesTheAnnouncement) {
    rig.engine.ResetProgrammer();
    EXPECT_EQ(rig.engine.Facts().Status, "Resetting Burnwell...");
    EXPECT_TRUE(rig.engine.CommandsLocked());
    // Positive polarity: DTR cleared (held in reset) for 1000 ms, then set.
    ASSERT_EQ(rig.port.dtr.size(), 1u);
    EXPECT_FALSE(rig.port.dtr[0].level);
    rig.deliverNow(S("B\x01")); // noise while in reset is dropped
    EXPECT_TRUE(rig.engine.RxBuffer().empty());
    rig.clock.advance(999);
    EXPECT_EQ(rig.port.dtr.size(), 1u);
    rig.clock.advance(1);
    ASSERT_EQ(rig.port.dtr.size(), 2u);
    EXPECT_TRUE(rig.port.dtr[1].level);
    EXPECT_EQ(rig.port.dtr[1].time, 1000);
    EXPECT_TRUE(rig.engine.Timer1Enabled());

    rig.deliverNow(B({'B', 1}));
    EXPECT_EQ(rig.engine.Facts().Status, "Birch-A board connected");
    EXPECT_FALSE(rig.engine.CommandsLocked());
    EXPECT_FALSE(rig.engine.Timer1Enabled());
    EXPECT_EQ(rig.engine.State(), LinkState::Idle);
    EXPECT_TRUE(rig.prompter.asked.empty());
    ASSERT_EQ(rig.view.finished.size(), 1u);
    EXPECT_EQ(rig.view.finished[0].outcome, LinkOutcome::Success);
}

TEST_F(LinkControl, NegativePolarityPulsesTheOtherWay) {
    rig.engine.SetProgramVersion(2, false);
    rig.engine.Positive1Click(); // unchecks Positive, checks Negative, resets with level 0
    EXPECT_FALSE(rig.engine.Facts().PositiveReset);
    EXPECT_FALSE(rig.engine.ResetLevel());
    ASSERT_EQ(rig.port.dtr.size(), 1u);
    EXPECT_TRUE(rig.port.dtr[0].level);
    rig.clock.advance(1000);
    EXPECT_FALSE(rig.port.dtr.back().level);
}

TEST_F(LinkControl, ModelsWithoutPolarityMenuRunAtLevelZero) {
    rig.engine.SetProgramVersion(3, false);
    EXPECT_FALSE(rig.engine.ResetLevel());
    EXPECT_FALSE(LinkScreenOf(rig.engine.Facts()).ResetPolarityEnabled);
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).TitleText, "Kestrel Cedar v140904 ");
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).FlyCaption, "Kestrel Cedar");
    rig.engine.Positive1Click(); // menu disabled: nothing happens
    EXPECT_TRUE(rig.engine.Facts().PositiveReset);
    EXPECT_TRUE(rig.port.dtr.empty());
}

// A USB adapter in low-latency mode often hands the announcement over as two receive events.
TEST_F(LinkControl, AnnouncementInTwoPiecesIsMatched) {
    struct Case {
        const char* name;
        std::vector<Bytes> events;
    };
    for (const Case& c : {Case{"'B', then the type", {S("B"), B({1})}},
                          Case{"noise, 'B', then the type", {S("Y"), S("B"), B({1})}},
                          Case{"'B', the type and a byte too many", {S("B"), B({1, 0})}}}) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.engine.SetProgramVersion(1, false);
        ASSERT_TRUE(r.engine.ActivateSerialPort(1));
        r.engine.ResetProgrammer();
        r.clock.advance(1000);
        for (const Bytes& event : c.events)
            r.deliverNow(event);
        EXPECT_EQ(r.engine.Facts().Status, "Birch-A board connected");
        EXPECT_EQ(r.outcome(LinkOperation::Reset), LinkOutcome::Success);
        EXPECT_TRUE(r.engine.RxBuffer().empty());
        EXPECT_TRUE(r.prompter.asked.empty());
    }
}

TEST_F(LinkControl, LoneBKeptOnlyUntilThePcSpeaks) {
    rig.connect();
    rig.deliverNow(S("B"));
    EXPECT_EQ(rig.engine.RxBuffer(), S("B"));
    // An operation starting now must not see it in front of the board's first reply.
    rig.engine.Version1Click();
    rig.deliverNow(S("P"));
    rig.deliverNow(S("P018"));
    EXPECT_EQ(rig.prompter.last(), "Burnwell: P018   Firmware: P018\r\rSystem is matched.");
}

TEST_F(LinkControl, LoneByteOtherThanBIsDroppedAndTheWatchdogReportsResetFailure) {
    rig.engine.ResetProgrammer();
    rig.clock.advance(1000);
    rig.deliverNow(B({1}));
    EXPECT_TRUE(rig.engine.RxBuffer().empty());
    rig.deliverNow(S("Y"));
    EXPECT_TRUE(rig.engine.RxBuffer().empty());
    rig.clock.advance(1300);
    EXPECT_TRUE(rig.prompter.asked.empty());
    rig.clock.advance(100);
    ASSERT_EQ(rig.prompter.asked.size(), 1u);
    EXPECT_EQ(rig.prompter.asked[0].kind, MsgKind::Error);
    EXPECT_EQ(rig.prompter.last(),
              "Reset failed. Please check...\r\rCommunications port, currently [ COM 1 ]\r"
              "Serial / USB switch\rBoard connections and power\rMode =  [ Birch-A ], make sure "
              "this setting matches programmer board");
    EXPECT_EQ(rig.engine.Facts().Status, "Ready");
    EXPECT_FALSE(rig.engine.ResetPending());
    EXPECT_FALSE(rig.engine.Timer1Enabled());
    EXPECT_EQ(rig.outcome(LinkOperation::Reset), LinkOutcome::NoAnswer);
    EXPECT_NE(std::find(rig.view.statuses.begin(), rig.view.statuses.end(), "Reset error..."),
              rig.view.statuses.end());
}

TEST_F(LinkControl, ResetFailureWithThePortClosedNamesNone) {
    rig.engine.SetProgramVersion(4, false);
    rig.engine.ResetProgrammer();
    rig.port.open_ = false;
    rig.clock.advance(2400);
    EXPECT_EQ(rig.prompter.last(),
              "Reset failed. Please check...\r\rCommunications port, currently [ None ]\r"
              "Board connections and power\rMode =  [ Hazel ], make sure this setting matches "
              "programmer board");
}

TEST_F(LinkControl, AnnouncementWithUnknownTypeGoesIdleSilently) {
    rig.engine.ResetProgrammer();
    rig.clock.advance(1000);
    rig.deliverNow(B({'B', 7}));
    EXPECT_EQ(rig.engine.State(), LinkState::Idle);
    EXPECT_FALSE(rig.engine.CommandsLocked());
    EXPECT_TRUE(rig.prompter.asked.empty());
    EXPECT_EQ(rig.engine.Facts().Status, "Resetting Burnwell...");
}

TEST_F(LinkControl, ForeignAnnouncementSwitchesModelAndResetsAgain) {
    rig.engine.ResetProgrammer();
    rig.clock.advance(1000);
    rig.host.calls.clear();
    rig.deliverNow(B({'B', 3}));
    ASSERT_EQ(rig.prompter.asked.size(), 1u);
    EXPECT_EQ(rig.prompter.asked[0].kind, MsgKind::Information);
    EXPECT_EQ(rig.prompter.last(), "Program mode = Birch-A, connected board = Cedar.\r\rWill "
                                   "attempt to match the board");
    EXPECT_EQ(rig.engine.ProgrammerModel(), 3);
    EXPECT_EQ(rig.engine.Facts().Model, 3);
    EXPECT_FALSE(LinkScreenOf(rig.engine.Facts()).ResetPolarityEnabled);
    EXPECT_FALSE(rig.engine.ResetLevel());
    // The save question comes while the chip and its data are still there to be saved.
    const std::vector<std::string> order{"FileSaveQuery", "DeselectChip", "ReloadChipList",
                                         "ResetCodeMemory"};
    std::vector<std::string> calls;
    for (const std::string& call : rig.host.calls)
        if (std::find(order.begin(), order.end(), call) != order.end()) calls.push_back(call);
    EXPECT_EQ(calls, order);
    // The new reset: DTR set for 1000 ms (level 0), then cleared.
    EXPECT_TRUE(rig.port.dtr.back().level);
    rig.clock.advance(1000);
    EXPECT_FALSE(rig.port.dtr.back().level);
    rig.deliverNow(B({'B', 3}));
    EXPECT_EQ(rig.engine.Facts().Status, "Cedar board connected");
    ASSERT_EQ(rig.view.finished.size(), 1u);
    EXPECT_EQ(rig.view.finished[0].outcome, LinkOutcome::Success);
}

// Changed data the user wants saved, and the save wrote nothing: the model change stops before
// anything changed, whether the user clicked the model or the board's announcement asked.
TEST_F(LinkControl, ModelChangeStopsWhenTheDataToKeepWasNotSaved) {
    rig.host.saveQueryPasses = false;
    rig.host.calls.clear();
    const std::size_t lineChanges = rig.port.dtr.size();
    rig.engine.ModelClick(3);
    EXPECT_EQ(rig.engine.ProgrammerModel(), 1);
    EXPECT_EQ(rig.engine.Facts().Model, 1);
    EXPECT_EQ(rig.host.calls, std::vector<std::string>{"FileSaveQuery"});
    EXPECT_EQ(rig.port.dtr.size(), lineChanges); // no board reset
    EXPECT_FALSE(rig.engine.CommandsLocked());

    rig.engine.ResetProgrammer();
    rig.clock.advance(1000);
    rig.deliverNow(B({'B', 3}));
    EXPECT_EQ(rig.engine.ProgrammerModel(), 1);
    EXPECT_FALSE(rig.host.called("DeselectChip"));
    EXPECT_FALSE(rig.engine.CommandsLocked());
    EXPECT_EQ(rig.outcome(LinkOperation::Reset), LinkOutcome::Mismatch);
    EXPECT_EQ(rig.engine.Facts().Status, "Ready");
}

TEST_F(LinkControl, QuickModePressesProgramOneSecondAfterTheMatch) {
    rig.engine.Options().QuickMode = true;
    rig.host.code.ROM.assign(32, 0x3FFF);
    rig.host.code.ROM[0] = 0x2800;
    rig.host.code.Fuse[0] = 0x3FF1;
    rig.engine.ResetProgrammer();
    rig.clock.advance(1000);
    rig.deliverNow(B({'B', 1}));
    rig.port.sent.clear();
    rig.clock.advance(999);
    EXPECT_TRUE(rig.port.sent.empty());
    rig.clock.advance(1);
    ASSERT_GE(rig.port.sent.size(), 2u);
    EXPECT_EQ(rig.port.sent[0], 'P');
    EXPECT_EQ(rig.port.sent[1], 3);
    EXPECT_EQ(rig.engine.State(), LinkState::Params);
}

// Found by fuzz_link: a quick run that closed the program answered the board's next
// announcement with another press of Program and another box.
TEST_F(LinkControl, AClosingQuickRunIgnoresAnotherAnnouncement) {
    rig.engine.Options().QuickMode = true; // no code loaded: "Nothing to program" closes
    rig.engine.ResetProgrammer();
    rig.clock.advance(1000);
    rig.deliverNow(B({'B', 1}));
    rig.clock.advance(1000);
    ASSERT_EQ(rig.host.closed, 1);
    ASSERT_EQ(rig.prompter.asked.size(), 1u);
    rig.port.sent.clear();
    rig.deliverNow(B({'B', 1}));
    rig.clock.advance(60000);
    EXPECT_EQ(rig.host.closed, 1);
    EXPECT_EQ(rig.prompter.asked.size(), 1u);
    EXPECT_EQ(rig.finishedCount(LinkOperation::Program), 1);
    EXPECT_TRUE(rig.port.sent.empty());
}

TEST_F(LinkControl, ProtocolQueryMatchesP018) {
    struct Case {
        std::string firmware;
        std::string verdict;
        LinkOutcome outcome;
    };
    for (const Case& c :
         {Case{"P018", "System is matched.", LinkOutcome::Success},
          Case{"P017",
               "System missmatch.\r\rPlease use old Burnwell to update firmware to match new "
               "Burnwell.",
               LinkOutcome::Mismatch}}) {
        Rig r;
        r.connect();
        r.engine.Version1Click();
        EXPECT_EQ(r.port.sent, B({'P', 21}));
        EXPECT_EQ(r.engine.State(), LinkState::ProtocolQuery);
        r.deliverNow(S("P"));
        r.deliverNow(S(c.firmware));
        EXPECT_EQ(r.port.sent, B({'P', 21, 1}));
        EXPECT_EQ(r.prompter.last(),
                  "Burnwell: P018   Firmware: " + c.firmware + "\r\r" + c.verdict);
        EXPECT_EQ(r.engine.State(), LinkState::AwaitQuit);
        r.deliverNow(S("Q"));
        EXPECT_EQ(r.engine.State(), LinkState::Idle);
        EXPECT_EQ(r.engine.Facts().Status, "Ready");
        EXPECT_EQ(r.outcome(LinkOperation::Protocol), c.outcome);
    }
}

TEST_F(LinkControl, ProtocolQueryWithFourBytesWaitsForTheWatchdog) {
    rig.connect();
    rig.engine.Version1Click();
    rig.deliverNow(S("P018"));
    EXPECT_TRUE(rig.prompter.asked.empty());
    rig.clock.advance(1400);
    // The query does not clear the reset flag the announcement left set: the watchdog reports
    // a reset failure.
    EXPECT_EQ(rig.prompter.asked.at(0).text.substr(0, 30), "Reset failed. Please check...\r");
    EXPECT_EQ(rig.outcome(LinkOperation::Protocol), LinkOutcome::NoAnswer);
}

// Found by fuzz_link: the query left the controls enabled, so Auto Program (or any chip
// command) could start a second exchange over it and the query never came to its end.
TEST_F(LinkControl, ProtocolQueryLocksTheControlsUntilItEnds) {
    rig.connect();
    rig.host.code.ROM.assign(static_cast<std::size_t>(rig.host.chip.ROMsize), 0x0123);
    rig.engine.Version1Click();
    EXPECT_TRUE(rig.engine.CommandsLocked());
    rig.engine.AutoProgramClick();
    rig.engine.ProgButtClick();
    EXPECT_EQ(rig.port.sent, B({'P', 21}));
    EXPECT_EQ(rig.outcome(LinkOperation::Program), LinkOutcome::Refused);
    EXPECT_FALSE(rig.engine.Facts().AutoProgram);
    rig.deliverNow(S("PP018"));
    rig.deliverNow(S("Q"));
    EXPECT_EQ(rig.outcome(LinkOperation::Protocol), LinkOutcome::Success);
    EXPECT_FALSE(rig.engine.CommandsLocked());
}

TEST_F(LinkControl, StalledExchangeGetsTheProbe) {
    rig.connect();
    rig.engine.ReadButtClick();
    rig.clock.advance(1400);
    EXPECT_EQ(rig.port.sent.back(), '?');
    EXPECT_EQ(rig.engine.State(), LinkState::Probe);
    EXPECT_TRUE(rig.engine.ProbeSent());
    EXPECT_FALSE(rig.engine.ResetPending());
    EXPECT_EQ(rig.engine.WatchdogCount(), 10);
    EXPECT_TRUE(rig.engine.Timer1Enabled());
}

TEST_F(LinkControl, ProbeAnsweredWithQuestionMarksReportsAFunctionError) {
    rig.connect();
    rig.engine.ReadButtClick();
    rig.clock.advance(1400);
    rig.deliverNow(S("??"));
    EXPECT_EQ(rig.prompter.last(), "Received function not supported by this firmware version.");
    EXPECT_EQ(rig.engine.Facts().Status, "Ready");
    EXPECT_EQ(rig.engine.State(), LinkState::Idle);
    EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::ProtocolError);
}

TEST_F(LinkControl, UnansweredProbeResetsTheBoard) {
    rig.connect();
    rig.engine.ReadButtClick();
    rig.clock.advance(1400);
    rig.clock.advance(300);
    EXPECT_TRUE(rig.prompter.asked.empty());
    rig.clock.advance(100);
    EXPECT_EQ(rig.prompter.last(), "The board is not responding\r\rAbout to apply reset...");
    EXPECT_EQ(rig.engine.Facts().Status, "Resetting Burnwell...");
    EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::NoAnswer);
    EXPECT_TRUE(rig.engine.ResetPending());
}

TEST_F(LinkControl, AutoProgramStartedWhileTheProbeIsOutEndsTheHangingCommand) {
    // The probe gives the controls back; the auto program loop switched on and off again must
    // not leave the read without its end.
    rig.connect();
    rig.engine.ReadButtClick();
    rig.clock.advance(1400);
    ASSERT_FALSE(rig.engine.CommandsLocked());
    rig.host.code.ROM.assign(static_cast<std::size_t>(rig.host.chip.ROMsize), 0x0123);
    rig.engine.AutoProgramClick();
    EXPECT_EQ(rig.engine.State(), LinkState::AutoInsertAck);
    EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::NoAnswer);
    rig.engine.AutoProgramClick();
    rig.clock.advance(60000);
    EXPECT_EQ(rig.finishedCount(LinkOperation::Read), 1);
}

TEST_F(LinkControl, TurningThePortOnMatchesTheAnnouncement) {
    rig.connect();
    rig.engine.SerialOff1Click();
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).SerialOffCaption, "Turn Serial &On");
    EXPECT_FALSE(LinkScreenOf(rig.engine.Facts()).ComLabelEnabled);
    rig.engine.SerialOff1Click();
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).SerialOffCaption, "Turn Serial &Off");
    EXPECT_TRUE(rig.engine.WaitPending());
    rig.clock.advance(200);
    ASSERT_EQ(rig.port.dtr.size(), 1u);
    EXPECT_FALSE(rig.port.dtr[0].level);
    rig.clock.advance(200);
    ASSERT_EQ(rig.port.dtr.size(), 2u);
    EXPECT_TRUE(rig.port.dtr[1].level);
    EXPECT_EQ(rig.engine.State(), LinkState::PortOn);
    EXPECT_TRUE(rig.engine.CommandsLocked());
    rig.deliverNow(B({'B', 1}));
    EXPECT_EQ(rig.engine.Facts().Status, "Birch-A board connected");
    EXPECT_FALSE(rig.engine.CommandsLocked());
}

// A port the user turned off keeps its name on the label, greyed and without the port change
// hint; turning it on gives the hint back at once and the label once the board's line is set.
TEST_F(LinkControl, TurnedOffPortKeepsItsNameGreyedUntilItIsOnAgain) {
    rig.connect();
    rig.engine.SerialOff1Click();
    const LinkScreen off = LinkScreenOf(rig.engine.Facts());
    EXPECT_EQ(off.ComLabel, "COM 1");
    EXPECT_FALSE(off.ComLabelEnabled);
    EXPECT_FALSE(off.ComLabelHint);

    rig.engine.SerialOff1Click();
    rig.clock.advance(200);
    const LinkScreen opening = LinkScreenOf(rig.engine.Facts());
    EXPECT_FALSE(opening.ComLabelEnabled);
    EXPECT_TRUE(opening.ComLabelHint);

    rig.clock.advance(200);
    const LinkScreen on = LinkScreenOf(rig.engine.Facts());
    EXPECT_EQ(on.ComLabel, "COM 1");
    EXPECT_TRUE(on.ComLabelEnabled);
    EXPECT_TRUE(on.ComLabelHint);
}

// The newly opened port already lets the board run: it announces itself during the wait after
// the port change. The announcement is matched once the wait is over, with no second reset.
TEST_F(LinkControl, PortDialogHearsTheAnnouncementThatCameDuringTheWait) {
    rig.connect();
    rig.host.portEntered = 4;
    rig.engine.Port1Click();
    rig.clock.advance(100);
    rig.deliverNow(B({'B'}));
    rig.deliverNow(B({1}));
    EXPECT_TRUE(rig.engine.CommandsLocked());
    rig.clock.advance(400);
    ASSERT_EQ(rig.port.dtr.size(), 1u); // the line set to run, no pulse
    EXPECT_EQ(rig.engine.Facts().Status, "Birch-A board connected");
    EXPECT_FALSE(rig.engine.CommandsLocked());
    EXPECT_FALSE(rig.engine.Timer1Enabled());
    rig.clock.advance(3000);
    EXPECT_TRUE(rig.prompter.asked.empty()) << rig.prompter.last();
}

TEST_F(LinkControl, PortDialogOpensTheNewPortWithoutAPulse) {
    rig.connect();
    rig.host.portEntered = 4;
    rig.engine.Port1Click();
    EXPECT_EQ(rig.host.portDialogShown, "1");
    EXPECT_EQ(rig.port.openedNumber, 4);
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).ComLabel, "COM 4");
    rig.clock.advance(500);
    ASSERT_EQ(rig.port.dtr.size(), 1u);
    EXPECT_TRUE(rig.port.dtr[0].level);
    EXPECT_TRUE(rig.engine.Timer1Enabled());
    EXPECT_TRUE(rig.engine.CommandsLocked());
    rig.deliverNow(B({'B', 1}));
    EXPECT_FALSE(rig.engine.CommandsLocked());
}

// The port's menu item and label tell the port's real state: a port that did not open leaves
// "Turn Serial &On", and a number outside 1..9 leaves the open port open and named.
TEST_F(LinkControl, PortCaptionAndLabelFollowThePortThatIsOpen) {
    rig.connect();
    rig.engine.SerialOff1Click();
    rig.port.openSucceeds = false;
    rig.engine.SerialOff1Click();
    EXPECT_EQ(rig.prompter.last(), "There appears to be a problem accessing the COM Port");
    EXPECT_FALSE(rig.port.isOpen());
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).SerialOffCaption, "Turn Serial &On");
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).ComLabel, "COM x");

    rig.port.openSucceeds = true;
    rig.engine.SerialOff1Click();
    rig.clock.advance(400);
    rig.deliverNow(B({'B', 1}));
    ASSERT_TRUE(rig.port.isOpen());
    rig.host.portEntered = 0;
    rig.engine.Port1Click();
    EXPECT_EQ(rig.prompter.last(), "There appears to be a problem accessing the COM Port\r\rPort 0 "
                                   "does not exist: the port numbers run from 1 to 9.");
    EXPECT_TRUE(rig.port.isOpen());
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).ComLabel, "COM 1");
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).SerialOffCaption, "Turn Serial &Off");
}

// A port that counted as open while it connected fails after all, whichever sequence had begun
// on it: it is told as a port that does not open, that sequence stops where it was (no further
// DTR change, no watchdog verdict), the controls come back, and only a board reset has a command
// to end, once.
TEST_F(LinkControl, APortThatFailsAfterOpeningEndsWhatBeganOnIt) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> begin;
        int resetsEnded;
    };
    const Case cases[] = {
        {"board reset",
         [](Rig& r) {
             r.engine.ActivateSerialPort(1);
             r.engine.ResetProgrammer();
         },
         1},
        {"turning the port on",
         [](Rig& r) {
             r.engine.SerialOff1Click();
             r.engine.SerialOff1Click();
         },
         0},
        {"port dialog",
         [](Rig& r) {
             r.host.portEntered = 3;
             r.engine.Port1Click();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.connect();
        c.begin(r);
        r.clock.advance(100); // inside the first wait
        ASSERT_TRUE(r.port.isOpen());
        const std::size_t dtrBefore = r.port.dtr.size();
        const std::size_t asked = r.prompter.asked.size();
        r.port.close();
        r.engine.PortFailed();
        ASSERT_EQ(r.prompter.asked.size(), asked + 1);
        EXPECT_EQ(r.prompter.last(), "There appears to be a problem accessing the COM Port");
        EXPECT_EQ(LinkScreenOf(r.engine.Facts()).ComLabel, "COM x");
        EXPECT_FALSE(LinkScreenOf(r.engine.Facts()).ComLabelHint);
        EXPECT_EQ(LinkScreenOf(r.engine.Facts()).SerialOffCaption, "Turn Serial &On");
        EXPECT_EQ(r.engine.Facts().Status, "Ready");
        EXPECT_FALSE(r.engine.CommandsLocked());
        EXPECT_EQ(r.engine.State(), LinkState::Idle);
        r.clock.advance(5000);
        EXPECT_EQ(r.prompter.asked.size(), asked + 1) << r.prompter.last();
        EXPECT_EQ(r.port.dtr.size(), dtrBefore);
        EXPECT_FALSE(r.engine.Timer1Enabled());
        EXPECT_EQ(r.finishedCount(LinkOperation::Reset), c.resetsEnded);
        if (c.resetsEnded > 0) {
            EXPECT_EQ(r.outcome(LinkOperation::Reset), LinkOutcome::PortFailed);
        }
    }
}

TEST_F(LinkControl, PortOutsideOneToNineFails) {
    rig.port.close();
    rig.engine.ActivateSerialPort(0);
    EXPECT_EQ(rig.prompter.last(), "There appears to be a problem accessing the COM Port\r\rPort 0 "
                                   "does not exist: the port numbers run from 1 to 9.");
    EXPECT_EQ(LinkScreenOf(rig.engine.Facts()).ComLabel, "COM x");
    EXPECT_FALSE(LinkScreenOf(rig.engine.Facts()).ComLabelHint);
}

TEST_F(LinkControl, GatingMessages) {
    rig.connect();
    rig.host.selected = false;
    rig.port.open_ = false;
    rig.engine.ProgButtClick();
    ASSERT_EQ(rig.prompter.asked.size(), 1u);
    EXPECT_EQ(rig.prompter.last(), "Please select a processor");
    rig.engine.Reset1Click();
    EXPECT_EQ(rig.prompter.last(), "COM port innactive, cannot execute selected function.");
    EXPECT_EQ(rig.outcome(LinkOperation::Program), LinkOutcome::Refused);
    EXPECT_EQ(rig.outcome(LinkOperation::Reset), LinkOutcome::Refused);
}

TEST_F(LinkControl, CommandsAreRefusedWhileLocked) {
    rig.engine.ResetProgrammer();
    rig.engine.ReadButtClick();
    EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::Refused);
    EXPECT_TRUE(rig.prompter.asked.empty());
}

TEST_F(LinkControl, AutoProgramTakesTheChipReportedWithItsAcknowledgement) {
    // A chip already in the socket: the board's "PA" and its 'Y' can reach the host as one
    // event, whether the host was busy or a USB adapter gathered them. Either way, or split, the
    // loop goes on to program; before, the joined form was taken for a garbled reply.
    struct Case {
        const char* name;
        std::vector<std::string> events;
    };
    const Case cases[] = {{"apart", {"PA", "Y"}}, {"together", {"PAY"}}, {"split", {"P", "AY"}}};
    for (const Case& c : cases) {
        rig.connect();
        rig.host.code.ROM.assign(static_cast<std::size_t>(rig.host.chip.ROMsize), 0x0123);
        rig.engine.AutoProgramClick();
        ASSERT_EQ(rig.engine.State(), LinkState::AutoInsertAck) << c.name;
        for (const std::string& e : c.events)
            rig.deliverNow(S(e.c_str()));
        EXPECT_TRUE(rig.prompter.asked.empty()) << c.name << ": " << rig.prompter.last();
        EXPECT_TRUE(rig.engine.WaitPending()) << c.name; // the pause before Program is pressed
        rig.engine.AutoProgramClick();
        rig.clock.advance(60000);
    }
}

} // namespace
} // namespace bw::test
