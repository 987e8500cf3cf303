// The common prelude of every operation, byte by byte, and the debug vector dialog's arithmetic.

#include <gtest/gtest.h>

#include "link/debug_vector.h"
#include "support/link_harness.h"

namespace bw::test {
namespace {

// The rig is connected before each case. start() begins a read and then clears what the port has
// sent, so the byte lists in the cases hold only what the engine sends in answer to replies, not
// what the click itself sends.
struct Prelude : ::testing::Test {
    Rig rig;
    void SetUp() override { rig.connect(); }
    void start() {
        rig.engine.ReadButtClick();
        rig.port.sent.clear();
    }
};

TEST_F(Prelude, SplitPIIsAcceptedWhenTheSecondByteArrives) {
    start();
    rig.deliverNow(S("P"));
    EXPECT_TRUE(rig.port.sent.empty());
    rig.deliverNow(S("I"));
    // The lone 'P' drew no byte and was kept. The 20 goes out only once "PI" is complete, even
    // though it came in two events.
    EXPECT_EQ(rig.port.sent, B({20}));
    EXPECT_EQ(rig.engine.State(), LinkState::BoardType);
}

TEST_F(Prelude, ConfigurationReplyOverSeveralEventsAndA28thByte) {
    start();
    rig.deliverNow(S("PI"));
    rig.deliverNow(B({1}));
    rig.deliverNow(S("V"));
    // The reply is 27 bytes long. It is cut after 10 here, so the engine has to wait for the other
    // 17 before it leaves its configuration state.
    const Bytes config = ConfigReply(0x0567, "FFFF", {0x3FFF});
    rig.deliverNow(Bytes(config.begin(), config.begin() + 10));
    rig.deliverNow(Bytes(config.begin() + 10, config.end()));
    EXPECT_EQ(rig.engine.State(), LinkState::ChipIdCheck);
    EXPECT_EQ(rig.engine.Config().ChipIdWord(), 0x0567);

    Rig other;
    other.connect();
    other.engine.ReadButtClick();
    for (const Bytes& b : {S("PI"), B({1}), S("V")})
        other.deliverNow(b);
    // The same 27 bytes plus one, in a single event, do not count as a complete reply: the state
    // stays at ConfigRead and the buffer keeps all 28.
    other.deliverNow(config + S("x"));
    EXPECT_EQ(other.engine.State(), LinkState::ConfigRead);
    EXPECT_EQ(other.engine.RxBuffer().size(), 28u);
}

TEST_F(Prelude, SixteenBitChipsUseTheEchoRequests) {
    rig.host.chip = Chip16Bit();
    start();
    for (const Bytes& b : {S("PI"), B({1}), S("V"), ConfigReply(0x0420, "FFFFFFFF", {})})
        rig.deliverNow(b);
    EXPECT_EQ(rig.port.sent, B({20, 4, 13, 2, 'v'}));
    rig.deliverNow(S("v"));
    // The port is not cleared between the steps, so this list is the earlier one with the answer
    // to the echoed 'v' added: 2 and 'V'.
    EXPECT_EQ(rig.port.sent, B({20, 4, 13, 2, 'v', 2, 'V'}));
    EXPECT_EQ(rig.engine.State(), LinkState::ReadRomStart);
}

TEST_F(Prelude, ChipWithoutIdSkipsTheCheck) {
    // With 0xFFFF as the chip's ID there is nothing to compare, so the ID 0x1234 in the reply
    // below raises no question.
    rig.host.chip.ChipID = 0xFFFF;
    start();
    EXPECT_EQ(rig.engine.Facts().Status, "Initializing...");
    for (const Bytes& b : {S("PI"), B({1}), S("V"), ConfigReply(0x1234, "FFFF", {}), S("v")})
        rig.deliverNow(b);
    EXPECT_TRUE(rig.prompter.asked.empty());
    EXPECT_EQ(rig.engine.State(), LinkState::ReadRomStart);
}

TEST_F(Prelude, UnexpectedRepliesAreReceiveErrors) {
    struct Case {
        std::vector<Bytes> replies;
    };
    // Each case ends in a wrong reply at a different depth of the prelude. The last one has the
    // full 27 bytes of a configuration reply, so its content is refused and not its length.
    for (const Case& c : {Case{{S("PX")}}, Case{{S("PI"), B({9})}},
                          Case{{S("PI"), B({'X'}), S("Q")}}, Case{{S("PI"), B({1}), S("v")}},
                          Case{{S("PI"), B({1}), S("V"), B({'D'}) + Bytes(26, 0)}}}) {
        // A rig of its own per case keeps the message, status and outcome of one failure from
        // passing for those of the next.
        Rig r;
        r.connect();
        r.engine.ReadButtClick();
        for (const Bytes& b : c.replies)
            r.deliverNow(b);
        EXPECT_EQ(r.prompter.last(), "Received data error.\r\rAbout to apply reset...");
        EXPECT_EQ(r.engine.Facts().Status, "Resetting Burnwell...");
        EXPECT_EQ(r.outcome(LinkOperation::Read), LinkOutcome::ProtocolError);
    }
}

TEST_F(Prelude, QuestionKeepsTheWatchdogStoppedAndDefersArrivingBytes) {
    rig.prompter.answers = {MsgAnswer::Yes};
    bool timerWasOff = false;
    // This runs while the question is open. The clock moves on by 5000 there, which would let a
    // running watchdog expire, and the 'V' comes in while the engine is still inside the call that
    // asks.
    rig.prompter.onAsk = [&](const std::string&) {
        timerWasOff = !rig.engine.Timer1Enabled();
        rig.deliverNow(S("V")); // the reply to the 4 sent... arrives only after the answer
        rig.clock.advance(5000);
    };
    start();
    for (const Bytes& b : {S("PI"), B({1}), S("V"), ConfigReply(0x0A00, "FFFF", {}), S("v")})
        rig.deliverNow(b);
    EXPECT_TRUE(timerWasOff);
    EXPECT_EQ(rig.prompter.asked.size(), 1u);
    // The deferred 'V' was handled after the question, in the operation's first state.
    EXPECT_EQ(rig.engine.State(), LinkState::ReadRom);
    EXPECT_EQ(rig.port.sent.back(), 11);
}

TEST(DebugVector, DialogArithmetic) {
    // The address is halved before it is split into bytes: 0x0200 becomes 0x0100, hence 01 00, and
    // 0xFFFF becomes 0x7FFF, hence 7F FF.
    const DebugVector v = MakeDebugVector("0200");
    EXPECT_EQ(v.Bytes, (std::array<std::uint8_t, 3>{0xF0, 0x01, 0x00}));
    EXPECT_EQ(v.CodeText, "0x EF FO 01 00");
    // Empty input counts as zero, and short input is filled with zeros on the left to four digits.
    EXPECT_EQ(MakeDebugVector("").Text, "0000");
    EXPECT_EQ(MakeDebugVector("").Bytes, (std::array<std::uint8_t, 3>{0xF0, 0, 0}));
    EXPECT_EQ(MakeDebugVector("1F").Text, "001F");
    EXPECT_EQ(MakeDebugVector("FFFF").CodeText, "0x EF FO 7F FF");
    // The key filter turns lower-case hex digits into capitals, refuses other letters with nullopt
    // and lets backspace (8) through, without which the field could not be corrected.
    EXPECT_EQ(DebugEditKey('a'), 'A');
    EXPECT_EQ(DebugEditKey('g'), std::nullopt);
    EXPECT_EQ(DebugEditKey(8), char(8));
}

} // namespace
} // namespace bw::test
