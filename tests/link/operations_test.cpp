// Byte-exact exchanges of the operations against a scripted board.

#include <gtest/gtest.h>

#include "support/link_harness.h"

namespace bw::test {
namespace {

// Sizes go out high byte first: a ROMsize of 512 becomes 2, 0. The power code is a parameter
// rather than taken from the record, because ICSP mode may send a different one than the chip
// holds.
Bytes ParamBlock(const ChipRecord& c, int power) {
    return B({'P', 3, c.ROMsize >> 8, c.ROMsize & 0xFF, c.EEPROMsize >> 8, c.EEPROMsize & 0xFF,
              CoreCode(c.CoreType), c.ChipFlags, c.ProgramDelay, power, c.EraseMode, c.ProgramTries,
              c.OverProgram});
}

// Runs one operation of the engine against a script of expected commands and canned replies. The
// peer is attached only after connect(), so its script begins with the parameter block of the
// operation under test.
struct Operations : ::testing::Test {
    Rig rig;
    ScriptedPeer peer;
    void SetUp() override {
        rig.connect();
        peer.incoming = &rig.incoming;
        rig.port.peer = &peer;
    }
    ChipRecord& chip() { return rig.host.chip; }
    // The word mask decides the command form: with 0xFFFF the voltage commands are 2 plus a
    // letter, otherwise single codes such as 4 and 5.
    bool sixteen() { return chip().WordMask == 0xFFFF; }
    // Scripts the exchanges that open the operations here, up to the configuration read and the
    // voltage going off again. It reads the chip record when called, so set up the chip first; a
    // later change would leave the expected parameter block stale. The power code is expected
    // unmapped.
    void prelude(const Bytes& config) {
        peer.expect(ParamBlock(chip(), chip().PowerSequence), S("PI"));
        peer.expect(B({20}), B({1}));
        peer.expect(B({4}), S("V"));
        peer.expect(B({13}), config);
        peer.expect(sixteen() ? B({2, 'v'}) : B({5}), S("v"));
    }
    Bytes on() { return sixteen() ? B({2, 'V'}) : B({4}); }
    Bytes offOn() { return sixteen() ? B({2, 'V'}) : B({6}); }
    void finishWithQuit(Bytes command = B({1})) { peer.expect(std::move(command), S("Q")); }
    // Both checks are needed: an operation that stops early may cause no failure text, yet it
    // leaves steps in the script.
    void runAndCheck() {
        rig.run(20000);
        EXPECT_EQ(peer.failure, "");
        EXPECT_TRUE(peer.done()) << "steps left: " << peer.steps.size();
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& q : rig.prompter.asked)
            out.push_back(q.text);
        return out;
    }
};

// ROM words travel high byte first, so 0x300F becomes 0x30, 0x0F. Fuse words in the programming
// test go the other way round.
Bytes RomBytes(const std::vector<int>& words) {
    Bytes b;
    for (const int w : words) {
        b.push_back(static_cast<std::uint8_t>(w >> 8));
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
    }
    return b;
}

TEST_F(Operations, ParameterBlockMapsThePowerSequenceInIcspMode) {
    // Each row is the chip's code, the ICSP option and the code expected on the wire. With ICSP
    // on, 2 is sent as 1 and 4 as 3, while 0, 1 and 3 stay; with it off, 2 and 4 pass unchanged.
    for (const auto& [code, icsp, sent] : std::vector<std::tuple<int, bool, int>>{{0, true, 0},
                                                                                  {1, true, 1},
                                                                                  {2, true, 1},
                                                                                  {3, true, 3},
                                                                                  {4, true, 3},
                                                                                  {2, false, 2},
                                                                                  {4, false, 4}}) {
        // A fresh rig for each row, because the read started below gets no reply and is still open
        // when the row ends.
        Rig r;
        r.connect();
        r.host.chip.PowerSequence = code;
        r.host.chip.ChipFlags = 0x0B;
        r.engine.Options().ICSPMode = icsp;
        r.engine.ReadButtClick();
        // With no peer to answer, the parameter block is the only thing sent, so the whole output
        // can be compared.
        EXPECT_EQ(r.port.sent, ParamBlock(r.host.chip, sent)) << code << icsp;
        EXPECT_EQ(r.engine.Facts().Status, "Checking for 16F84A...");
    }
}

TEST_F(Operations, ReadFillsTheCodeMemory) {
    chip() = SmallFlash14(16, 16);
    std::vector<int> words(16);
    // Distinct values, 0x3000 to 0x300F, make a lost or shifted word show up.
    for (int i = 0; i < 16; ++i)
        words[static_cast<std::size_t>(i)] = 0x3000 + i;
    Bytes eeprom;
    for (int i = 0; i < 16; ++i)
        eeprom.push_back(static_cast<std::uint8_t>(0xA0 + i));
    prelude(ConfigReply(0x0567, "12AB", {0x3FF1}));
    peer.expect(B({4}), S("V"));
    // ROM blocks split unevenly across receive events.
    const Bytes rom = RomBytes(words);
    // The 32 bytes arrive as 10, 10 and 12, so the engine has to collect words across events and
    // finish on the count, not on the first delivery.
    peer.expectSplit(B({11}), {Bytes(rom.begin(), rom.begin() + 10),
                               Bytes(rom.begin() + 10, rom.begin() + 20),
                               Bytes(rom.begin() + 20, rom.end())});
    // Between ROM and EEPROM the voltage is cycled with the single command 6, without the separate
    // off and on used after the prelude.
    peer.expect(B({6}), S("V"));
    peer.expect(B({12}), eeprom);
    peer.expect(B({5}), S("v"));
    finishWithQuit();
    // Cleared first for two reasons: the read then starts without asking about unsaved data, and
    // the check for Changed below proves that the read set it.
    rig.host.code.Changed = false;
    rig.engine.ReadButtClick();
    runAndCheck();
    const CodeMemory& code = rig.host.code;
    ASSERT_EQ(code.ROM.size(), 16u);
    EXPECT_EQ(code.ROM[15], 0x300F);
    EXPECT_EQ(code.EEPROM, eeprom);
    EXPECT_EQ(code.IdText, "12AB");
    EXPECT_EQ(code.Fuse[0], 0x3FF1);
    EXPECT_TRUE(code.Changed);
    EXPECT_TRUE(rig.host.called("UpdateFuses1214"));
    EXPECT_TRUE(rig.host.called("CreateCodeData"));
    EXPECT_EQ(rig.engine.State(), LinkState::Idle);
    EXPECT_EQ(rig.engine.Facts().Status, "Ready");
    EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::Success);
    EXPECT_TRUE(rig.prompter.asked.empty());
}

TEST_F(Operations, ReadDropsBytesBeyondTheRomSize) {
    // With no EEPROM the script goes from the ROM straight to voltage off, with no command 12.
    chip() = SmallFlash14(8, 0);
    prelude(ConfigReply(0x0560, "FFFF", {0x3FFF}));
    peer.expect(B({4}), S("V"));
    // Twelve words come for a chip of eight; the last four must not enlarge the code memory.
    peer.expect(B({11}), RomBytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    peer.expect(B({5}), S("v"));
    finishWithQuit();
    rig.engine.ReadButtClick();
    runAndCheck();
    EXPECT_EQ(rig.host.code.ROM.size(), 8u);
}

// Found by fuzz_link: a read that ended early kept the words read so far, a code memory of
// neither no words nor the chip's ROM size, which Save and Program then took for data.
struct ReadCutShort : Operations {
    void SetUp() override {
        Operations::SetUp();
        chip() = SmallFlash14(32, 16);
        prelude(ConfigReply(0x0560, "FFFF", {0x3FFF}));
        peer.expect(B({4}), S("V"));
        // Only 8 of the 32 words are sent and no further step follows, which leaves the read
        // waiting for data.
        peer.expect(B({11}), RomBytes({1, 2, 3, 4, 5, 6, 7, 8}));
        rig.engine.ReadButtClick();
        // Long enough to take in the eight words, short enough that the wait for more has not yet
        // run out.
        rig.run(100);
        ASSERT_EQ(rig.host.code.ROM.size(), 8u); // the read is under way
    }
};

TEST_F(ReadCutShort, BySilenceLeavesNoPartOfTheChip) {
    rig.run(20000);
    EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::NoAnswer);
    EXPECT_TRUE(rig.host.code.ROM.empty());
    EXPECT_TRUE(rig.host.code.EEPROM.empty());
}

TEST_F(ReadCutShort, ByCancelLeavesNoPartOfTheChip) {
    rig.engine.CanButtClick();
    // Eight more words arrive after the cancel, and they must not find their way into the emptied
    // memory.
    rig.deliverNow(RomBytes({9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::Cancelled);
    EXPECT_TRUE(rig.host.code.ROM.empty());
}

// Cancel, and Yes with a save that wrote nothing, keep the data: the read, which would replace
// it, does not start.
TEST(ReadWithChangedData, StopsUnlessTheDataIsLetGoOrSaved) {
    // The column saved sets whether the host's save writes anything. It matters only for Yes,
    // since the other answers never call SaveFile.
    const struct {
        MsgAnswer answer;
        bool saved;
        bool reads;
    } cases[] = {
        {MsgAnswer::Cancel, true, false},
        {MsgAnswer::Yes, false, false},
        {MsgAnswer::Yes, true, true},
        {MsgAnswer::No, false, true},
    };
    for (const auto& c : cases) {
        Rig rig;
        rig.connect();
        rig.host.code.ROM.assign(16, 0x1234);
        rig.host.code.Changed = true;
        rig.host.saveWrites = c.saved;
        rig.prompter.answers = {c.answer};
        rig.engine.ReadButtClick();
        const std::string what = std::to_string(static_cast<int>(c.answer)) + "/" +
                                 std::to_string(c.saved);
        EXPECT_EQ(rig.prompter.last(), "Data file has changed.\r\rDo you wish to save it?");
        EXPECT_EQ(rig.host.called("SaveFile"), c.answer == MsgAnswer::Yes) << what;
        // Bytes on the port are the sign that the read started.
        EXPECT_EQ(!rig.port.sent.empty(), c.reads) << what;
        // The remaining checks hold only for a refused read; one that started has no peer here and
        // may already have touched the memory.
        if (c.reads) continue;
        EXPECT_EQ(rig.outcome(LinkOperation::Read), LinkOutcome::Refused) << what;
        EXPECT_EQ(rig.host.code.ROM, std::vector<std::uint16_t>(16, 0x1234)) << what;
    }
}

TEST_F(Operations, BlankCheckReport) {
    chip() = SmallFlash14(512, 64);
    chip().CALword = true;
    rig.host.eraseChoice = EraseChoice::EraseCheck;
    prelude(ConfigReply(0x0560, "FFFF", {0x3FFF}));
    peer.expect(B({4}), S("V"));
    // The 512 words take two answers: B for a block of 256 passed, then C instead of Y as the
    // final one. Together with CALword this leads to the calibration exception in the report.
    peer.expectSplit(B({15, 0x3F}), {S("B"), S("C")});
    peer.expect(B({6}), S("V"));
    peer.expect(B({16}), S("Y"));
    peer.expect(B({5}), S("v"));
    finishWithQuit();
    rig.engine.BlankButtClick();
    runAndCheck();
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "Blank Results: \r\rROM = Erased (except calibration ROM)\rEEPROM = "
                           "Erased\rID = Erased\rFuse = Erased"});
    EXPECT_EQ(rig.outcome(LinkOperation::Blank), LinkOutcome::Success);
}

TEST_F(Operations, BlankCheckOfANotBlankChip) {
    chip() = SmallFlash14(32, 16);
    // ID and fuse have no blank command of their own; they are judged from this reply. A 1 among
    // the ID digits and 0x3FF1 instead of 0x3FFF make both count as not erased.
    prelude(ConfigReply(0x0560, "1FFF", {0x3FF1}));
    peer.expect(B({4}), S("V"));
    peer.expect(B({15, 0x3F}), S("N"));
    peer.expect(B({6}), S("V"));
    peer.expect(B({16}), S("N"));
    peer.expect(B({5}), S("v"));
    finishWithQuit();
    rig.engine.BlankButtClick();
    runAndCheck();
    EXPECT_EQ(rig.engine.BlankResult(), 0); // cleared by the link reset
    EXPECT_EQ(texts(), std::vector<std::string>{"Blank Results: \r\rROM = Not Erased\rEEPROM = Not "
                                                "Erased\rID = Not Erased\rFuse = Not Erased"});
    // The check's negative answer: counted as a difference, not as a chip found blank.
    EXPECT_EQ(rig.outcome(LinkOperation::Blank), LinkOutcome::Mismatch);
}

TEST_F(Operations, BlankProgressMovesBy256) {
    chip() = SmallFlash14(2048, 0);
    chip().FlashChip = false;
    prelude(ConfigReply(0x0560, "FFFF", {0x3FFF}));
    peer.expect(B({4}), S("V"));
    // Four B answers and no final one keep the check open, so the counters can be read before the
    // link reset clears them: 4 * 256 = 1024.
    peer.expect(B({15, 0x3F}), S("BBBB"));
    rig.engine.BlankButtClick();
    rig.run(50);
    EXPECT_EQ(rig.engine.DataIndex(), 1024);
    EXPECT_EQ(rig.engine.Facts().Progress.Position, 1024);
    EXPECT_EQ(rig.engine.Facts().Progress.Max, 2048);
    rig.deliverNow(S("Y"));
    // The closing Y also advances by one block, 1024 + 256 = 1280, and does not jump to the
    // maximum of 2048.
    EXPECT_EQ(rig.engine.Facts().Progress.Position, 1280);
}

// A 14-bit flash chip, blank, with ROM and EEPROM: blank check, ROM, EEPROM, EEPROM read-back,
// ID and configuration, configuration check.
TEST_F(Operations, Program14BitPath) {
    chip() = SmallFlash14(64, 16);
    CodeMemory& code = rig.host.code;
    code.ROM.assign(64, 0x3FFF);
    // Twenty used words, 0x3FF4 down to 0x3FE1, end inside the second block of 16, so 32 words
    // have to be sent.
    for (int i = 0; i < 20; ++i)
        code.ROM[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x3FF4 - i);
    code.EEPROM.assign(16, 0xFF);
    // Three used bytes are rounded up to two pairs, giving a count of 4.
    code.EEPROM[0] = 0x11;
    code.EEPROM[1] = 0x22;
    code.EEPROM[2] = 0x33;
    code.IdText = "12AB";
    code.Fuse[0] = 0x3FF4;
    rig.engine.Options().AutoUpdateFiles = false;

    prelude(ConfigReply(0x0560, "FFFF", {0x3FFF}));
    peer.expect(B({4}), S("V"));
    peer.expect(B({15, 0x3F}), S("Y"));
    peer.expect(B({6}), S("V"));
    peer.expect(B({16}), S("Y"));
    peer.expect(B({5}), S("v"));
    peer.expect(B({4}), S("V")); // blank: straight to the ROM
    // The count follows the command high byte first: 0x0020 is 32 words.
    peer.expect(B({7, 0x00, 0x20}), S("Y"));
    std::vector<int> first(code.ROM.begin(), code.ROM.begin() + 16);
    std::vector<int> second(code.ROM.begin() + 16, code.ROM.begin() + 32);
    // Y asks for the next block, and P after the last one ends the ROM phase.
    peer.expect(RomBytes(first), S("Y"));
    peer.expect(RomBytes(second), S("P"));
    peer.expect(B({6}), S("V"));
    peer.expect(B({8, 0x00, 0x04}), S("Y"));
    peer.expect(B({0x11, 0x22}), S("Y"));
    // The second pair is filled up with the erased value 0xFF from the EEPROM image.
    peer.expect(B({0x33, 0xFF}), S("P"));
    peer.expect(B({6}), S("V"));
    // The read-back covers the full 16 bytes, not just the four written.
    peer.expect(B({12}), code.EEPROM);
    peer.expect(B({6}), S("V"));
    // The ID text goes out as one digit value per byte, so "12AB" is 1, 2, 10, 11, followed by
    // four bytes of 15. The fuse 0x3FF4 is sent low byte first, and twelve zero bytes complete the
    // block.
    peer.expect(B({9, '0', '0', 1, 2, 10, 11, 15, 15, 15, 15, 0xF4, 0x3F,
                   0, 0,   0,   0, 0, 0,  0,  0,  0,  0,  0,  0}),
                S("Y"));
    peer.expect(B({5}), S("v"));
    peer.expect(B({4}), S("V"));
    // The configuration is read back after a new voltage cycle and has to return the ID and fuse
    // just written.
    peer.expect(B({13}), ConfigReply(0x0560, "12AB", {0x3FF4}));
    peer.expect(B({5}), S("v"));
    finishWithQuit();

    rig.engine.ProgButtClick();
    // These are checked before the link runs, as the amounts and the state to follow the blank
    // check are settled by the click itself.
    EXPECT_EQ(rig.engine.RomWordsToProgram(), 32);
    EXPECT_EQ(rig.engine.EepromBytesToProgram(), 4);
    EXPECT_EQ(rig.engine.AfterBlankState(), LinkState::ProgRomStart);
    runAndCheck();
    EXPECT_EQ(texts(), std::vector<std::string>{"Programming complete."});
    EXPECT_EQ(rig.outcome(LinkOperation::Program), LinkOutcome::Success);
    EXPECT_EQ(rig.engine.Facts().Status, "Ready");
    // Statuses replace one another during the run, so they are looked up in the recorded list.
    // Their order is not checked.
    for (const char* s :
         {"Erase Check...", "Blank results...", "Programming ROM...", "Programming EEPROM...",
          "Verifying EEPROM...", "Programming config...", "Programming result..."})
        EXPECT_NE(std::find(rig.view.statuses.begin(), rig.view.statuses.end(), s),
                  rig.view.statuses.end())
            << s;
}

TEST_F(Operations, ProgramAsksBeforeStarting) {
    chip().CPwarn = true;
    rig.host.code.ROM.assign(32, 0x3FFF);
    // Fuses equal to the chip's blank values are what brings up the second question.
    rig.host.code.Fuse = chip().FUSEblank;
    rig.engine.Options().AutoUpdateFiles = true;
    // The answers are used in order: Yes passes the code protection warning, Cancel at the fuse
    // question then ends the operation before a byte is sent.
    rig.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
    rig.engine.ProgButtClick();
    EXPECT_TRUE(rig.host.called("LoadMultipleHexFiles"));
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "WARNING!\r\rThis device has code protection that cannot be "
                           "erased.\rDo you wish to continue?",
                           "The FUSES are set to the default erased values.\r\rDo you wish to "
                           "edit the fuses before programming?"}));
    EXPECT_TRUE(rig.port.sent.empty());
    EXPECT_EQ(rig.outcome(LinkOperation::Program), LinkOutcome::Refused);
}

TEST_F(Operations, NothingToProgramClosesInQuickMode) {
    // The code memory is left as the rig made it, with nothing to send; in quick mode the message
    // is followed by exactly one close of the host.
    rig.engine.Options().QuickMode = true;
    rig.engine.ProgButtClick();
    EXPECT_EQ(rig.prompter.last(), "Nothing to program");
    EXPECT_EQ(rig.host.closed, 1);
}

} // namespace
} // namespace bw::test
