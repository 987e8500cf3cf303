// The telnet decoder and the option policy of the RFC 2217 link, fed with what a broken or hostile
// peer could send, split into arbitrary reads.
//
// Input: byte 0 chooses the read sizes, the rest is the byte stream from the peer.

#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "telnet/telnet_codec.h"

namespace {

using namespace bw::telnet;

// Adjacent data runs joined: where a stream was split must not change what it means.
std::vector<Item> Joined(const std::vector<Item>& items) {
    std::vector<Item> out;
    for (const Item& item : items) {
        if (item.kind == Item::Kind::Data && item.bytes.empty()) continue;
        if (item.kind == Item::Kind::Data && !out.empty() && out.back().kind == Item::Kind::Data)
            out.back().bytes.insert(out.back().bytes.end(), item.bytes.begin(), item.bytes.end());
        else
            out.push_back(item);
    }
    return out;
}

bool Same(const std::vector<Item>& a, const std::vector<Item>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].verb != b[i].verb || a[i].option != b[i].option ||
            a[i].bytes != b[i].bytes)
            return false;
    return true;
}

std::vector<Item> DecodeWhole(const Bytes& stream) {
    Decoder d;
    std::vector<Item> items;
    d.feed(stream.data(), stream.size(), items);
    return items;
}

// The wire form of decoded items, as our own encoder writes them.
Bytes Encode(const std::vector<Item>& items) {
    Bytes out;
    for (const Item& item : items) {
        Bytes part;
        switch (item.kind) {
        case Item::Kind::Data:
            part = Escape(item.bytes.data(), item.bytes.size());
            break;
        case Item::Kind::Negotiation:
            part = Negotiation(item.verb, item.option);
            break;
        case Item::Kind::Subnegotiation:
            part = Subnegotiation(item.option, item.bytes);
            break;
        case Item::Kind::Command:
            part = {kIAC, item.verb};
            break;
        }
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

bool IsAnswerTo(const Bytes& answer, std::uint8_t verb, std::uint8_t option) {
    if (answer.empty()) return true;
    if (answer.size() != 3 || answer[0] != kIAC || answer[2] != option) return false;
    switch (verb) {
    case kDO:
    case kDONT:
        return answer[1] == kWILL || answer[1] == kWONT;
    case kWILL:
    case kWONT:
        return answer[1] == kDO || answer[1] == kDONT;
    }
    return false;
}

// The client's and the server's policies answer each other until neither has anything to say;
// with loop prevention that takes a few rounds for each request.
void CheckNegotiationEnds(const std::vector<Item>& items) {
    OptionPolicy client({kOptBinary, kOptSga, kOptComPort}, {kOptBinary, kOptSga, kOptEcho});
    OptionPolicy server({kOptBinary, kOptSga, kOptEcho, kOptComPort}, {kOptBinary, kOptSga});
    for (const Item& item : items) {
        if (item.kind != Item::Kind::Negotiation) continue;
        Bytes toServer = client.answer(item.verb, item.option);
        BW_FUZZ_CHECK(IsAnswerTo(toServer, item.verb, item.option));
        for (int round = 0; !toServer.empty(); ++round) {
            BW_FUZZ_CHECK(round < 4);
            const Bytes toClient = server.answer(toServer[1], toServer[2]);
            BW_FUZZ_CHECK(IsAnswerTo(toClient, toServer[1], toServer[2]));
            if (toClient.empty()) break;
            toServer = client.answer(toClient[1], toClient[2]);
            BW_FUZZ_CHECK(IsAnswerTo(toServer, toClient[1], toClient[2]));
        }
        // Once the answers have settled, both sides see the option in the same state.
        BW_FUZZ_CHECK(client.localEnabled(item.option) == server.remoteEnabled(item.option));
        BW_FUZZ_CHECK(client.remoteEnabled(item.option) == server.localEnabled(item.option));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned chunkSeed = data[0];
    const Bytes stream(data + 1, data + size);

    const std::vector<Item> whole = Joined(DecodeWhole(stream));

    // The same stream in reads of 1 to 16 bytes, sizes drawn from the seed.
    Decoder split;
    std::vector<Item> pieces;
    unsigned state = chunkSeed * 2654435761u + 1;
    for (std::size_t at = 0; at < stream.size();) {
        state = state * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(1 + (state >> 16) % 16, stream.size() - at);
        split.feed(stream.data() + at, n, pieces);
        at += n;
    }
    BW_FUZZ_CHECK(Same(whole, Joined(pieces)));

    // What we decode, our encoder writes back so that it decodes the same.
    BW_FUZZ_CHECK(Same(whole, Joined(DecodeWhole(Encode(whole)))));

    for (const Item& item : whole) {
        if (item.kind != Item::Kind::Subnegotiation || item.option != kOptComPort) continue;
        const auto msg = ParseComPort(item.bytes);
        BW_FUZZ_CHECK(msg.has_value() == !item.bytes.empty());
        if (!msg) continue;
        BW_FUZZ_CHECK(msg->value.size() + 1 == item.bytes.size());
        if (const auto baud = BaudrateValue(msg->value)) {
            const auto again = Joined(DecodeWhole(SetBaudrate(*baud)));
            BW_FUZZ_CHECK(again.size() == 1 && again[0].bytes.size() == 5);
            BW_FUZZ_CHECK(BaudrateValue(ParseComPort(again[0].bytes)->value) == baud);
        }
    }
    CheckNegotiationEnds(whole);
    return 0;
}
