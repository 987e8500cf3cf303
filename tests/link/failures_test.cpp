// Failure reactions and the smaller operations against the stand-in board.

#include <gtest/gtest.h>

#include "app/windows/link_screen.h"
#include "common/hex_text.h"
#include "support/board_rig.h"

namespace bw::test {
namespace {

// Drives the link engine against a simulated board that either misbehaves in one chosen way or is
// asked for one of the smaller operations. A test describes a chip, connects a BoardRig to it,
// presses a button of the engine and usually runs the rig until the named operation has ended,
// then checks outcome, boxes, status line and chip memory. Faults belong to the board options and
// so must be chosen before the rig is built; loaded code, prepared answers and mode switches are
// set between connecting and pressing. A board reset that follows a failed operation counts as a
// second operation with its own run.
ChipRecord Flash14(int rom = 256, int eeprom = 64) {
    ChipRecord c = SmallFlash14(rom, eeprom);
    return c;
}

// Adds a single fault to the normal options for the chip. The result goes into the BoardRig
// constructor, so the fault is in place before the board first speaks.
sim::BoardOptions WithFault(const ChipRecord& chip, sim::Fault fault, int revision = 0) {
    sim::BoardOptions o = sim::BoardOptions::ForRecord(chip, 1, revision);
    o.faults.faults.push_back(fault);
    return o;
}

// Loads data that can be told from a blank chip. The lower half of the ROM rises from 0x1000 in
// steps of 37, so word 9 is 0x1000 + 333 = 0x114D; the upper half keeps the word mask, which is
// the blank value.
void Fill(CodeMemory& code, const ChipRecord& chip) {
    code.ROM.assign(static_cast<std::size_t>(chip.ROMsize),
                    static_cast<std::uint16_t>(chip.WordMask));
    for (int i = 0; i < chip.ROMsize / 2; ++i)
        code.ROM[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>((0x1000 + i * 37) & chip.WordMask);
    code.EEPROM.assign(static_cast<std::size_t>(chip.EEPROMsize), 0x5A);
    // The word mask tells the chip family: a 16-bit chip gets eight ID digits, a narrower one
    // four.
    code.IdText = chip.WordMask == 0xFFFF ? "00000001" : "0001";
    code.Fuse = chip.FUSEblank;
    // Clearing the low four bits makes the first fuse word differ from its blank value, as 0x3FFF
    // would become 0x3FF0. The remaining fuse words stay blank.
    code.Fuse[0] = chip.FUSEblank[0] & ~0x0F;
}

// Looks for an exact match among all boxes shown so far, for tests where the box need not be the
// last one.
bool Said(const Rig& rig, const std::string& text) {
    for (const auto& q : rig.prompter.asked)
        if (q.text == text) return true;
    return false;
}

// Searches the history of the status line. Facts().Status holds just the current text, so a
// passing status such as "Confirming..." can only be found here.
bool StatusShown(const Rig& rig, const std::string& text) {
    return std::find(rig.view.statuses.begin(), rig.view.statuses.end(), text) !=
           rig.view.statuses.end();
}

// One fault of the board and what the operation it meets ends in.
TEST(BoardFailures, OneFaultOneReaction) {
    // The table below keeps references to these two records, so they must be declared before it
    // and outlive it.
    const ChipRecord flash = Flash14(), sixteen = Chip16Bit(256, 64);
    const struct {
        const char* name;
        const ChipRecord& chip;
        sim::Fault fault;
        // A pointer to the button's handler lets one loop press a different button for each row.
        void (LinkEngine::*start)();
        LinkOperation op;
        LinkOutcome outcome;
        const char* message; // the last one shown; empty: not checked
        const char* status;  // empty: not checked
    } cases[] = {
        {"type X is followed by P",
         flash,
         {.kind = sim::FaultKind::TypeX, .command = 20},
         &LinkEngine::ProgButtClick,
         LinkOperation::Program,
         LinkOutcome::Success,
         "",
         ""},
        {"old firmware answers the probe with question marks",
         sixteen,
         {.kind = sim::FaultKind::OldFirmware, .command = 23},
         &LinkEngine::ReadDebugClick,
         LinkOperation::DebugRead,
         LinkOutcome::ProtocolError,
         "Received function not supported by this firmware version.",
         "Ready"},
        {"garbage is a receive error",
         flash,
         {.kind = sim::FaultKind::Garbage, .command = 4},
         &LinkEngine::ReadButtClick,
         LinkOperation::Read,
         LinkOutcome::ProtocolError,
         "Received data error.\r\rAbout to apply reset...",
         "Resetting Burnwell..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a fresh board and engine, so a fault or a pending reset cannot leak into
        // the next row.
        BoardRig r(c.chip, WithFault(c.chip, c.fault));
        ASSERT_TRUE(r.connect());
        // The Program row needs loaded code to write; the reading rows simply do not depend on it.
        Fill(r.code(), c.chip);
        (r.engine().*c.start)();
        ASSERT_TRUE(r.run(c.op, 10000));
        EXPECT_EQ(r.rig.outcome(c.op), c.outcome) << r.rig.prompter.last();
        if (*c.message != '\0') {
            EXPECT_EQ(r.rig.prompter.last(), c.message);
        }
        if (*c.status != '\0') {
            // For the garbage row the read is over but the reset it caused is still under way,
            // which is why that row expects the resetting text and not "Ready".
            EXPECT_EQ(r.engine().Facts().Status, c.status);
        }
    }
}

TEST(BoardFailures, BoardModelDiffersDuringAnOperation) {
    const ChipRecord chip = Flash14();
    BoardRig r(chip);
    ASSERT_TRUE(r.connect());
    // The host changes to model 2 after the connection is made, while the board stays a Birch-A.
    // The difference therefore shows up inside the read exchange and not when the board announces
    // itself.
    r.engine().SetProgramVersion(2, false);
    r.engine().ReadButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Read));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Read), LinkOutcome::Mismatch);
    EXPECT_TRUE(Said(r.rig,
                     "You are trying to connect to [ Birch-BC ]\r\rPlease select [ Birch-A ] "
                     "to match your programmer board."));
    EXPECT_EQ(r.engine().State(), LinkState::Idle);
}

TEST(BoardFailures, WrongDeviceIdAnsweredNoEndsTheExchange) {
    const ChipRecord chip = Flash14();
    BoardRig r(chip, WithFault(chip, {.kind = sim::FaultKind::WrongDeviceId, .value = 0x0A00}));
    ASSERT_TRUE(r.connect());
    // The answer must be queued before the press, because the question is asked while the
    // operation runs.
    r.rig.prompter.answers = {MsgAnswer::No};
    r.engine().ReadButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Read));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Read), LinkOutcome::Refused);
    EXPECT_EQ(r.rig.prompter.last(),
              "The programmer does not recognise the [16F84A] processor\r\rContinue anyway?");
    // By now "Ready" has replaced this text, so the history is searched.
    EXPECT_TRUE(StatusShown(r.rig, "Confirming..."));
    EXPECT_EQ(r.engine().Facts().Status, "Ready");
    // No code was loaded in this test, so an empty ROM shows that the refused read stored nothing.
    EXPECT_TRUE(r.code().ROM.empty());
}

TEST(BoardFailures, WrongDeviceIdAnsweredYesGoesOn) {
    const ChipRecord chip = Flash14();
    BoardRig r(chip, WithFault(chip, {.kind = sim::FaultKind::WrongDeviceId, .value = 0x0A00}));
    ASSERT_TRUE(r.connect());
    r.rig.prompter.answers = {MsgAnswer::Yes};
    r.engine().ReadButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Read));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Read), LinkOutcome::Success);
    // After Yes the read must go through to the end and deliver all 256 words, not just get past
    // the question.
    EXPECT_EQ(r.code().ROM.size(), 256u);
}

TEST(BoardFailures, FailedRomWordIsReported) {
    const ChipRecord chip = Flash14();
    // Word 9 lies in the patterned half that Fill writes. A fault in the upper half would go
    // unnoticed, since a word left at 0x3FFF is what was wanted there.
    BoardRig r(chip, WithFault(chip, {.kind = sim::FaultKind::FailRomWord, .address = 9}));
    ASSERT_TRUE(r.connect());
    Fill(r.code(), chip);
    r.engine().ProgButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Program));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Program), LinkOutcome::Mismatch);
    // Good is the word from the loaded code, 0x114D by Fill's formula, and Bad is the blank value
    // the chip still holds.
    EXPECT_EQ(r.rig.prompter.last(), "ROM programming error at address 0x0009\r\rGood  0x" +
                                         MyIntToHex(r.code().ROM[9], 4) + "\rBad 0x3FFF");
    EXPECT_TRUE(StatusShown(r.rig, "Programming error..."));
    EXPECT_EQ(r.engine().State(), LinkState::Idle);
}

TEST(BoardFailures, SilenceLeadsToTheProbeAndABoardReset) {
    const ChipRecord chip = Flash14();
    BoardRig r(chip, WithFault(chip, {.kind = sim::FaultKind::Silence, .command = 11}));
    ASSERT_TRUE(r.connect());
    r.engine().ReadButtClick();
    // The read ends only after two waits, first for the missing reply and then for the probe that
    // asks whether the board is alive.
    ASSERT_TRUE(r.run(LinkOperation::Read, 10000));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Read), LinkOutcome::NoAnswer);
    EXPECT_EQ(r.rig.prompter.last(), "The board is not responding\r\rAbout to apply reset...");
    // The reset brings the board back.
    ASSERT_TRUE(r.run(LinkOperation::Reset, 5000));
    // Nothing was pressed in between: the engine started this reset itself after the box.
    EXPECT_EQ(r.rig.outcome(LinkOperation::Reset), LinkOutcome::Success);
    EXPECT_EQ(r.engine().Facts().Status, "Birch-A board connected");
}

TEST(BoardFailures, SplitAndJoinedRepliesChangeNothing) {
    // Replies may reach the host cut in pieces or run together, so the engine must not rely on one
    // receive event being one reply.
    for (const sim::FaultKind kind : {sim::FaultKind::Split, sim::FaultKind::Join}) {
        ChipRecord chip = Chip16Bit(512, 64);
        BoardRig r(chip, WithFault(chip, {.kind = kind, .count = 5}));
        ASSERT_TRUE(r.connect());
        Fill(r.code(), chip);
        r.engine().ProgButtClick();
        ASSERT_TRUE(r.run(LinkOperation::Program));
        EXPECT_EQ(r.rig.outcome(LinkOperation::Program), LinkOutcome::Success)
            << r.rig.prompter.last();
        // Verify compares the chip with the code still loaded, which exercises the replies in the
        // reading direction as well.
        r.engine().VerfButtClick();
        ASSERT_TRUE(r.run(LinkOperation::Verify));
        EXPECT_EQ(r.rig.outcome(LinkOperation::Verify), LinkOutcome::Success)
            << r.rig.prompter.last();
    }
}

TEST(BoardFailures, ReceiveErrorInQuickModeClosesWithoutAMessage) {
    const ChipRecord chip = Flash14();
    BoardRig r(chip, WithFault(chip, {.kind = sim::FaultKind::Garbage, .command = 4}));
    ASSERT_TRUE(r.connect());
    // Set only after connecting, because a board matched in quick mode gets Program pressed a
    // second later, and this test is about Read.
    r.engine().Options().QuickMode = true;
    r.engine().ReadButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Read, 10000));
    // The same garbage outside quick mode shows a box and resets the board; here the program
    // closes once and asks nothing.
    EXPECT_EQ(r.rig.host.closed, 1);
    EXPECT_TRUE(r.rig.prompter.asked.empty());
}

TEST(BoardFailures, CancelDuringATransferResetsTheBoard) {
    const ChipRecord chip = Flash14(1024, 64);
    BoardRig r(chip);
    ASSERT_TRUE(r.connect());
    r.engine().ReadButtClick();
    // Cancel comes before the rig has run at all, so the read must end cleanly with no data
    // stored.
    r.engine().CanButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Read));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Read), LinkOutcome::Cancelled);
    EXPECT_TRUE(r.code().ROM.empty());
    EXPECT_EQ(r.engine().Facts().Status, "Resetting Burnwell...");
    ASSERT_TRUE(r.run(LinkOperation::Reset, 5000));
    // The controls must come back once the reset that follows the cancel has ended.
    EXPECT_FALSE(r.engine().CommandsLocked());
}

TEST(BoardOperations, EraseWritesTheCalibrationWordBack) {
    ChipRecord chip = Flash14(1024, 128);
    chip.Name = "12F675";
    chip.CoreType = CoreTypeCode::BIT14_B;
    chip.CALword = true;
    chip.BandGap = true;
    chip.ChipFlags = 3;
    chip.ChipID = 0x0FC0;
    BoardRig r(chip);
    ASSERT_TRUE(r.connect());
    // Taken from the board before the erase, since this is the value that has to survive it.
    const int cal = r.board.chip().calibrationWord();
    // Without a word that is not blank, the check for 0x3FFF below would pass even if nothing had
    // been erased.
    r.board.chip().setRomWord(3, 0x1234);
    // The Blank button serves both the blank check and the erase; the host's choice decides, and
    // EraseChip leads to the Erase operation.
    r.rig.host.eraseChoice = EraseChoice::EraseChip;
    r.engine().BlankButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Erase));
    EXPECT_EQ(r.rig.outcome(LinkOperation::Erase), LinkOutcome::Success);
    EXPECT_EQ(r.rig.prompter.asked.at(0).text,
              "This will totally erase the chip.\r\rDo you wish to continue?");
    EXPECT_EQ(r.rig.prompter.last(), "Chip has been erased");
    EXPECT_EQ(r.board.chip().romWord(3), 0x3FFF);
    EXPECT_EQ(r.board.chip().calibrationWord(), cal);
}

TEST(BoardOperations, EraseOfAChipWithoutRom) {
    // With a ROM size of 0 the erase has only the EEPROM to clear, so byte 5 is the one that
    // proves it.
    ChipRecord chip = Flash14(0, 1024);
    chip.Name = "EE1K";
    chip.ChipID = 0xFFFF;
    BoardRig r(chip);
    ASSERT_TRUE(r.connect());
    r.board.chip().setEepromByte(5, 0x12);
    r.rig.host.eraseChoice = EraseChoice::EraseChip;
    r.engine().BlankButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Erase));
    EXPECT_EQ(r.rig.prompter.last(), "Chip has been erased");
    EXPECT_EQ(r.board.chip().eepromByte(5), 0xFF);
}

TEST(BoardOperations, ChipInfoShowsRevisionAndDeviceId) {
    const ChipRecord chip = Flash14();
    BoardRig r(chip, sim::BoardOptions::ForRecord(chip, 1, 7));
    ASSERT_TRUE(r.connect());
    r.engine().ReadChipID1Click();
    ASSERT_TRUE(r.run(LinkOperation::ChipInfo));
    // Revision and ID are shown apart: the ID stays 0560 and does not become 0567.
    EXPECT_EQ(r.rig.prompter.last(), "[16F84A]   Version 7\r\rChip ID = 0560");
    EXPECT_EQ(r.engine().Facts().Status, "Ready");
}

TEST(BoardOperations, ChipInfoIsRefusedWithoutAnIdWord) {
    ChipRecord chip = Flash14();
    chip.ChipID = 0xFFFF;
    BoardRig r(chip);
    ASSERT_TRUE(r.connect());
    r.engine().ReadChipID1Click();
    // The refusal happens within the click itself, so the rig need not run. An ID of 0xFFFF marks
    // a chip without an ID word.
    EXPECT_EQ(r.rig.prompter.last(), "Chip ID is not supported for this device.");
    EXPECT_EQ(r.rig.outcome(LinkOperation::ChipInfo), LinkOutcome::Refused);
}

TEST(BoardOperations, CalibrationReadFillsTheDialog) {
    ChipRecord chip = Flash14();
    chip.CALword = true;
    chip.BandGap = true;
    BoardRig r(chip);
    ASSERT_TRUE(r.connect());
    r.engine().ReadCalibrationAndBG();
    ASSERT_TRUE(r.run(LinkOperation::CalibrationRead));
    // Only the low byte of the calibration word is shown, as two hex digits: 0x3480 would give
    // "80".
    EXPECT_EQ(r.rig.host.calOscal, MyIntToHex(r.board.chip().calibrationWord() & 0xFF, 2));
    EXPECT_EQ(r.rig.host.calBandgap, "10"); // the stand-in's factory bits are 2
    EXPECT_TRUE(r.rig.prompter.asked.empty());
}

TEST(BoardOperations, DebugVectorWriteThenRead) {
    const ChipRecord chip = Chip16Bit(256, 64);
    BoardRig r(chip);
    ASSERT_TRUE(r.connect());
    r.rig.host.debugText = "200";
    r.engine().WriteDebugClick();
    ASSERT_TRUE(r.run(LinkOperation::DebugWrite));
    EXPECT_EQ(r.rig.prompter.asked.at(0).text.substr(0, 62),
              "Code to be programmed into debug vector...\r\r0x EF FO 01 00\r\rTo");
    EXPECT_EQ(r.rig.prompter.last(), "QBasic Vector programmed");
    r.engine().ReadDebugClick();
    ASSERT_TRUE(r.run(LinkOperation::DebugRead));
    // The vector is a PIC18 GOTO. Byte address 0x200 is word 0x100, whose low byte 00 follows EF
    // and whose high byte 01 follows F0.
    EXPECT_EQ(r.rig.prompter.last(), "Debug Vector\r\r0x EF 00 F0 01");
}

TEST(BoardOperations, AutoProgramProgramsChipAfterChip) {
    const ChipRecord chip = Flash14();
    sim::BoardOptions options = sim::BoardOptions::ForRecord(chip, 1);
    // This makes the board report a chip by itself; with the default options auto program would
    // wait for one, as the cancel test below relies on.
    options.autoChipPolls = 3;
    BoardRig r(chip, options);
    ASSERT_TRUE(r.connect());
    Fill(r.code(), chip);
    r.engine().Options().AutoUpdateFiles = false;
    r.engine().AutoProgramClick();
    EXPECT_EQ(LinkScreenOf(r.engine().Facts()).AutoLabel, "Auto");
    EXPECT_FALSE(LinkScreenOf(r.engine().Facts()).IcspMenuEnabled);
    // One press covers all three rounds: each run waits for the next programming to end, with no
    // further click.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(r.run(LinkOperation::Program, 20000)) << run;
        EXPECT_EQ(r.rig.outcome(LinkOperation::Program), LinkOutcome::Success);
    }
    // No "Programming complete." box while auto program runs.
    for (const auto& q : r.rig.prompter.asked)
        EXPECT_NE(q.text, "Programming complete.");
    // The same button switches the loop off, which must leave the engine idle and the watchdog
    // timer stopped.
    r.engine().AutoProgramClick();
    EXPECT_FALSE(r.engine().Facts().AutoProgram);
    EXPECT_EQ(LinkScreenOf(r.engine().Facts()).AutoLabel, "");
    EXPECT_EQ(r.engine().State(), LinkState::Idle);
    EXPECT_FALSE(r.engine().Timer1Enabled());
}

// Cancel ends auto program with a board reset; the small program window must not stay on
// screen without its buttons and with a stale "Waiting for chip ..." line.
TEST(BoardOperations, CancelInAutoProgramGivesTheFlyWindowBack) {
    const ChipRecord chip = Flash14();
    BoardRig r(chip); // the board never reports a chip: auto program waits
    ASSERT_TRUE(r.connect());
    Fill(r.code(), chip);
    r.engine().AutoProgramClick();
    EXPECT_TRUE(LinkScreenOf(r.engine().Facts()).FlyShown);
    EXPECT_FALSE(LinkScreenOf(r.engine().Facts()).FlyButtonsVisible);
    // Lets the loop get as far as its waiting text, so that the cancel has something stale to
    // clear.
    r.rig.run(500);
    EXPECT_EQ(r.engine().Facts().AutoProgramStatus, "Waiting for chip insertion...");
    r.engine().CanButtClick();
    ASSERT_TRUE(r.run(LinkOperation::Reset, 5000));
    // The screen is worked out from the facts at the time of the call, so it is taken only after
    // the reset has ended.
    const LinkScreen screen = LinkScreenOf(r.engine().Facts());
    EXPECT_FALSE(screen.AutoProgramChecked);
    EXPECT_FALSE(screen.FlyShown);
    EXPECT_TRUE(screen.FlyButtonsVisible);
    EXPECT_EQ(screen.FlyStatus, "");
}

} // namespace
} // namespace bw::test
