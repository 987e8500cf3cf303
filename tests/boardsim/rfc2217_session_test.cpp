// The server side of RFC 2217 without sockets, the command line, and the paced line.

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "boardsim/board_cli.h"
#include "boardsim/paced_line.h"
#include "boardsim/rfc2217_session.h"

namespace bw::sim::test {
namespace {

using telnet::kIAC;
using telnet::kSB;
using telnet::kSE;

struct Recorder {
    Bytes data;
    std::vector<std::string> lines;
    Rfc2217Session::Hooks hooks() {
        Rfc2217Session::Hooks h;
        h.data = [this](const std::uint8_t* d, std::size_t n) {
            data.insert(data.end(), d, d + n);
        };
        h.dtr = [this](bool on) { lines.push_back(on ? "DTR on" : "DTR off"); };
        h.rts = [this](bool on) { lines.push_back(on ? "RTS on" : "RTS off"); };
        h.purge = [this](telnet::ComPurge p) {
            lines.push_back("purge " + std::to_string(static_cast<int>(p)));
        };
        return h;
    }
};

Bytes Feed(Rfc2217Session& s, const Bytes& in) {
    return s.fromClient(in.data(), in.size());
}

TEST(Rfc2217Session, AnswersComPortCommandsWithServerCodes) {
    Recorder r;
    Rfc2217Session s(r.hooks());
    s.greeting();
    struct Case {
        Bytes in;
        Bytes out;
    };
    const Case cases[] = {
        {telnet::SetBaudrate(19200), B({kIAC, kSB, 44, 101, 0, 0, 0x4B, 0, kIAC, kSE})},
        {telnet::SetBaudrate(0), B({kIAC, kSB, 44, 101, 0, 0, 0x4B, 0, kIAC, kSE})},
        {telnet::SetDatasize(8), B({kIAC, kSB, 44, 102, 8, kIAC, kSE})},
        {telnet::SetParity(telnet::ComParity::None), B({kIAC, kSB, 44, 103, 1, kIAC, kSE})},
        {telnet::SetStopsize(telnet::ComStopSize::One), B({kIAC, kSB, 44, 104, 1, kIAC, kSE})},
        {telnet::SetControl(telnet::ComControl::DtrOn), B({kIAC, kSB, 44, 105, 8, kIAC, kSE})},
        {telnet::SetControl(telnet::ComControl::RequestDtr), B({kIAC, kSB, 44, 105, 8, kIAC, kSE})},
        {telnet::SetControl(telnet::ComControl::DtrOff), B({kIAC, kSB, 44, 105, 9, kIAC, kSE})},
        {telnet::SetControl(telnet::ComControl::RtsOn), B({kIAC, kSB, 44, 105, 11, kIAC, kSE})},
        {telnet::SetControl(telnet::ComControl::RtsOff), B({kIAC, kSB, 44, 105, 12, kIAC, kSE})},
        {telnet::PurgeData(telnet::ComPurge::Both), B({kIAC, kSB, 44, 112, 3, kIAC, kSE})},
        {telnet::SetModemstateMask(0), B({kIAC, kSB, 44, 111, 0, kIAC, kSE})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Feed(s, c.in), c.out);
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{"DTR on", "DTR off", "RTS on", "RTS off", "purge 3"}));
    EXPECT_EQ(s.baudrate(), 19200u);
}

TEST(Rfc2217Session, NegotiatesOnceAndRefusesOtherOptions) {
    Recorder r;
    Rfc2217Session s(r.hooks());
    const Bytes greeting = s.greeting();
    EXPECT_EQ(greeting, B({kIAC, telnet::kWILL, 0, kIAC, telnet::kDO, 0, kIAC, telnet::kWILL, 3,
                           kIAC, telnet::kDO, 3, kIAC, telnet::kDO, 44}));
    // Confirmations of what the server asked for need no answer.
    EXPECT_EQ(Feed(s, B({kIAC, telnet::kWILL, 44, kIAC, telnet::kDO, 0})), B({}));
    EXPECT_EQ(Feed(s, B({kIAC, telnet::kDO, 1})), B({kIAC, telnet::kWONT, 1})); // no echo
    EXPECT_EQ(Feed(s, B({kIAC, telnet::kWILL, 24})), B({kIAC, telnet::kDONT, 24}));
}

TEST(Rfc2217Session, DataKeepsItsOrderWithLineChangesAndFoldsIac) {
    Recorder r;
    Rfc2217Session s(r.hooks());
    Bytes in = Cat(B({'P', kIAC, kIAC}), telnet::SetControl(telnet::ComControl::DtrOn));
    in = Cat(in, B({2}));
    // Split anywhere: one byte per call.
    for (std::uint8_t b : in)
        s.fromClient(&b, 1);
    EXPECT_EQ(r.data, B({'P', 0xFF, 2}));
    EXPECT_EQ(Rfc2217Session::toClient(r.data.data(), r.data.size()), B({'P', kIAC, kIAC, 2}));
}

TEST(Rfc2217Session, TheBoardsLineHoldsOnlyOnceTheClientSetEveryField) {
    using telnet::ComParity;
    using telnet::ComStopSize;
    const Bytes baud = telnet::SetBaudrate(19200), bits = telnet::SetDatasize(8),
                parity = telnet::SetParity(ComParity::None),
                stop = telnet::SetStopsize(ComStopSize::One);
    const struct {
        Bytes sets;
        const char* line;
        int changes; // the board's side hears of each field set, not of a question
    } cases[] = {
        {{}, "9600 7E2", 0}, // what the server's port starts at
        {Cat(Cat(baud, bits), parity), "19200 8N2", 3},
        {Cat(Cat(baud, bits), stop), "19200 8E1", 3},
        {Cat(Cat(baud, parity), stop), "19200 7N1", 3},
        {Cat(Cat(bits, parity), stop), "9600 8N1", 3},
        {Cat(Cat(Cat(baud, bits), parity), stop), "19200 8N1", 4},
        {Cat(Cat(Cat(telnet::SetBaudrate(0), telnet::SetDatasize(0)), parity), stop), "9600 7N1",
         2}, // zeros only ask
        {Cat(telnet::SetParity(ComParity::Mark), telnet::SetStopsize(ComStopSize::OneAndHalf)),
         "9600 7M1.5", 2},
    };
    for (const auto& c : cases) {
        Recorder r;
        int told = 0;
        auto hooks = r.hooks();
        hooks.line = [&] { ++told; };
        Rfc2217Session s(hooks);
        s.greeting();
        Feed(s, c.sets);
        EXPECT_EQ(LineFormatText(s.line()), c.line);
        EXPECT_EQ(s.line() == LineFormat{}, std::string(c.line) == "19200 8N1") << c.line;
        EXPECT_EQ(told, c.changes) << c.line;
    }
}

TEST(PacedLine, CarriesTheLineRate) {
    PacedLine line(true);
    const Bytes block(100, 0x55);
    line.push(block.data(), block.size());
    EXPECT_EQ(line.take(10).size(), 19u); // 19.2 bytes in 10 ms
    EXPECT_EQ(line.take(10).size(), 19u);
    EXPECT_EQ(line.take(1000).size(), 62u);
    EXPECT_TRUE(line.empty());
    // An idle line saves up no burst.
    line.take(1000);
    line.push(block.data(), block.size());
    EXPECT_LE(line.take(0).size(), 1u);

    PacedLine open(false);
    open.push(block.data(), block.size());
    EXPECT_EQ(open.take(0).size(), 100u);
}

TEST(BoardCommandLine, ParsesBoardChipAndFaults) {
    std::string error;
    auto s = ParseBoardCommandLine(
        {"--type", "2",          "--negative", "--core",      "BIT16_A",       "--rom",
         "16384",  "--eeprom",   "256",        "--fuseblank", "27000F0F",      "--chipid",
         "0424",   "--revision", "4",          "--fault",     "split,count=2", "--seed",
         "9",      "--port",     "4001",       "--pace",      "--dump",        "out.hex"},
        &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->board.boardType, 2);
    EXPECT_FALSE(s->board.positiveReset);
    EXPECT_EQ(s->board.chip.core, CoreTypeCode::BIT16_A);
    EXPECT_EQ(s->board.chip.romWords, 16384);
    EXPECT_EQ(s->board.chip.fuseCount, 2);
    EXPECT_EQ(s->board.chip.fuseBlank[1], 0x0F0F);
    EXPECT_EQ(s->board.chip.deviceId, 0x0420);
    EXPECT_EQ(s->board.faults.faults.size(), 1u);
    EXPECT_EQ(s->board.faults.seed, 9u);
    EXPECT_EQ(s->serve.port, 4001);
    EXPECT_TRUE(s->serve.pace);
    EXPECT_EQ(s->hexOut, "out.hex");

    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--type", "6"},
                                                {"--type"},
                                                {"--core", "BIT15"},
                                                {"--fuseblank", "3FF"},
                                                {"--fault", "noise"},
                                                {"--frobnicate"}}) {
        error.clear();
        EXPECT_FALSE(ParseBoardCommandLine(bad, &error)) << bad[0];
        EXPECT_FALSE(error.empty()) << bad[0];
    }
}

} // namespace
} // namespace bw::sim::test
