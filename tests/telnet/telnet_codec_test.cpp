/*
 * Checks encoding against literal wire bytes, and decoding by feeding a wire to a Decoder in
 * pieces of different sizes. DecodeInPieces keeps one decoder across all pieces, so its state has
 * to survive a cut at any byte, and Merged evens out the data runs that such cuts split. The last
 * two tests drive OptionPolicy, whose answers depend on what was agreed earlier, so the order of
 * calls matters there.
 */
#include "telnet/telnet_codec.h"

#include <gtest/gtest.h>

namespace bw::telnet {
namespace {

using Kind = Item::Kind;

// piece must be above zero, or the loop would not advance. The last piece may be shorter: 10 bytes
// in threes go in as 3, 3, 3 and 1.
std::vector<Item> DecodeInPieces(const Bytes& wire, std::size_t piece) {
    Decoder d;
    std::vector<Item> items;
    for (std::size_t at = 0; at < wire.size(); at += piece) {
        d.feed(wire.data() + at, std::min(piece, wire.size() - at), items);
    }
    return items;
}

// Data runs may arrive in several Data items when split; fold them for comparison.
std::vector<Item> Merged(const std::vector<Item>& items) {
    std::vector<Item> out;
    for (const Item& it : items) {
        // Folds only neighbouring runs. Data on either side of a command stays apart, so the order
        // of items is still tested.
        if (it.kind == Kind::Data && !out.empty() && out.back().kind == Kind::Data) {
            out.back().bytes.insert(out.back().bytes.end(), it.bytes.begin(), it.bytes.end());
        } else {
            out.push_back(it);
        }
    }
    return out;
}

TEST(TelnetCodec, EscapeDoublesEveryIac) {
    const Bytes data{1, 255, 255, 0, 255};
    // Three of the five bytes are 255, so eight come out; the adjacent pair becomes four.
    EXPECT_EQ(Escape(data.data(), data.size()), (Bytes{1, 255, 255, 255, 255, 0, 255, 255}));
    EXPECT_TRUE(Escape(nullptr, 0).empty());
}

TEST(TelnetCodec, ComPortCommandsHaveTheWireForm) {
    // 19200 is 0x4B00, sent as four bytes with the highest first.
    EXPECT_EQ(SetBaudrate(19200), (Bytes{255, 250, 44, 1, 0, 0, 0x4B, 0x00, 255, 240}));
    EXPECT_EQ(SetDatasize(8), (Bytes{255, 250, 44, 2, 8, 255, 240}));
    EXPECT_EQ(SetParity(ComParity::None), (Bytes{255, 250, 44, 3, 1, 255, 240}));
    EXPECT_EQ(SetStopsize(ComStopSize::One), (Bytes{255, 250, 44, 4, 1, 255, 240}));
    EXPECT_EQ(SetControl(ComControl::DtrOff), (Bytes{255, 250, 44, 5, 9, 255, 240}));
    EXPECT_EQ(PurgeData(ComPurge::Receive), (Bytes{255, 250, 44, 12, 1, 255, 240}));
    // A value byte of 255 is doubled inside the subnegotiation.
    EXPECT_EQ(SetModemstateMask(255), (Bytes{255, 250, 44, 11, 255, 255, 255, 240}));
    // The server's answer code.
    EXPECT_EQ(ComPortCommand(105, {8}), (Bytes{255, 250, 44, 105, 8, 255, 240}));
}

TEST(TelnetCodec, DecodesEveryKindWhateverTheSplit) {
    Bytes wire{'a', 255, 255, 'b'};
    const Bytes neg = Negotiation(kWILL, kOptComPort);
    // The value's two 255 bytes become four on the wire, and the closing IAC follows directly:
    // five in a row, so the end is found only by taking them in pairs.
    const Bytes sb = SetBaudrate(0x0000FFFF); // value holds an escaped 255
    wire.insert(wire.end(), neg.begin(), neg.end());
    wire.insert(wire.end(), sb.begin(), sb.end());
    wire.insert(wire.end(), {255, kNOP, 'z'});

    // The whole wire first, then small pieces. Single bytes cut every escape and command apart;
    // twos and threes move the cuts to other places.
    for (std::size_t piece : {wire.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(piece);
        const std::vector<Item> items = Merged(DecodeInPieces(wire, piece));
        // Fatal, because the lines below index all five items. The NOP between them keeps the
        // final 'z' from merging with the first data run.
        ASSERT_EQ(items.size(), 5u);
        EXPECT_EQ(items[0].kind, Kind::Data);
        EXPECT_EQ(items[0].bytes, (Bytes{'a', 255, 'b'}));
        EXPECT_EQ(items[1].kind, Kind::Negotiation);
        EXPECT_EQ(items[1].verb, kWILL);
        EXPECT_EQ(items[1].option, kOptComPort);
        EXPECT_EQ(items[2].kind, Kind::Subnegotiation);
        EXPECT_EQ(items[2].option, kOptComPort);
        // The item's bytes start after the option, so the first one is the command code and the
        // rest is the value.
        const auto msg = ParseComPort(items[2].bytes);
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->code, 1);
        EXPECT_EQ(BaudrateValue(msg->value), 0x0000FFFFu);
        EXPECT_EQ(items[3].kind, Kind::Command);
        EXPECT_EQ(items[3].verb, kNOP);
        EXPECT_EQ(items[4].bytes, Bytes{'z'});
    }
}

TEST(TelnetCodec, BrokenSubnegotiationResynchronises) {
    // IAC SB 44 1 then IAC WILL 0 without SE: the SB is dropped and the negotiation still seen.
    const Bytes wire{255, 250, 44, 1, 255, kWILL, 0, 'x'};
    const std::vector<Item> items = Merged(DecodeInPieces(wire, 1));
    // Two items also means that the dropped payload byte 1 does not turn up as data.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, Kind::Negotiation);
    EXPECT_EQ(items[0].verb, kWILL);
    EXPECT_EQ(items[1].bytes, Bytes{'x'});
}

TEST(TelnetCodec, SubnegotiationOfOption255DecodesAsWritten) {
    // Found by fuzz_telnet: the option code was written escaped (IAC IAC) but read as one byte,
    // so the escape's second IAC ended the payload early and the SB was lost.
    const Bytes wire = Subnegotiation(255, {1, 255, 2});
    EXPECT_EQ(wire, (Bytes{255, 250, 255, 1, 255, 255, 2, 255, 240}));
    const std::vector<Item> items = Merged(DecodeInPieces(wire, 1));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, Kind::Subnegotiation);
    EXPECT_EQ(items[0].option, 255);
    EXPECT_EQ(items[0].bytes, (Bytes{1, 255, 2}));
}

TEST(TelnetCodec, EndlessSubnegotiationStaysBounded) {
    Decoder d;
    std::vector<Item> items;
    Bytes wire{255, 250, 44};
    // The new size includes the three header bytes, so 99997 payload bytes come before the end
    // mark.
    wire.resize(100000, 7);
    wire.insert(wire.end(), {255, 240});
    d.feed(wire.data(), wire.size(), items);
    ASSERT_EQ(items.size(), 1u);
    // An upper bound only: the item must still arrive, but the test does not fix how much of the
    // payload is kept.
    EXPECT_LE(items[0].bytes.size(), 4096u);
}

TEST(TelnetCodec, ParseAndBaudrateRejectShortValues) {
    EXPECT_FALSE(ParseComPort({}));
    // Three bytes are one short of the four a rate takes.
    EXPECT_FALSE(BaudrateValue({0, 0, 75}));
}

TEST(TelnetOptionPolicy, AnswersOnceAndRefusesUnknownOptions) {
    // The first list holds what this side may switch on when told DO, the second what the far side
    // may switch on when it says WILL. Echo is in neither, so it is refused in both directions.
    OptionPolicy p({kOptBinary, kOptSga}, {kOptBinary, kOptSga, kOptComPort});
    struct Case {
        std::uint8_t verb, option;
        Bytes reply;
    };
    // The rows share one policy and build on each other: the first WONT for the COM port option is
    // answered because an earlier WILL had switched it on, and the repeated one changes nothing
    // and gets silence.
    const Case cases[] = {
        {kDO, kOptBinary, Negotiation(kWILL, kOptBinary)},
        {kDO, kOptBinary, {}}, // already on: no loop
        {kDO, kOptEcho, Negotiation(kWONT, kOptEcho)},
        {kWILL, kOptComPort, Negotiation(kDO, kOptComPort)},
        {kWILL, kOptEcho, Negotiation(kDONT, kOptEcho)},
        {kWONT, kOptComPort, Negotiation(kDONT, kOptComPort)},
        {kWONT, kOptComPort, {}},
        {kDONT, kOptBinary, Negotiation(kWONT, kOptBinary)},
        {kDONT, kOptBinary, {}},
    };
    for (const Case& c : cases) {
        // Cast to int, since a std::uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << int(c.verb) << " " << int(c.option));
        EXPECT_EQ(p.answer(c.verb, c.option), c.reply);
    }
}

TEST(TelnetOptionPolicy, ConfirmationOfOwnRequestIsNotAnswered) {
    OptionPolicy p({kOptBinary}, {kOptComPort});
    p.requested(kWILL, kOptBinary);
    p.requested(kDO, kOptComPort);
    // The peer's DO answers the WILL noted above; replying again could keep both ends confirming
    // each other.
    EXPECT_TRUE(p.answer(kDO, kOptBinary).empty());
    EXPECT_TRUE(p.answer(kWILL, kOptComPort).empty());
    // An empty reply alone could also mean the message was ignored, so the resulting state is
    // checked too.
    EXPECT_TRUE(p.localEnabled(kOptBinary));
    EXPECT_TRUE(p.remoteEnabled(kOptComPort));
}

} // namespace
} // namespace bw::telnet
