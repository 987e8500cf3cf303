// The stand-in board behind burnwell-boardsim hears and answers only a host whose port is at the
// board's line, 19200 baud, 8 data bits, no parity, 1 stop bit: over RFC 2217 through the
// program's own client, and on a pseudo-terminal through its own port. A host at another line
// gets nothing; the same host set to the board's line then gets the announcement and an answer.

#include <filesystem>
#include <gtest/gtest.h>

#include "serial/port_address.h"
#include "serial/transport_factory.h"
#include "serial/tserial.h"
#include "serial/tty_transport.h"
#include "serial_test_support.h"

namespace bw {
namespace {

const std::string kBoardsim = std::string(BW_BIN_DIR) + "/burnwell-boardsim";

struct WrongLine {
    const char* text; // as the server names it
    int baud;
    eDataBits bits;
    eParity parity;
    eStopBits stop;
};

class BoardsimLine : public testing::Test {
  protected:
    BoardsimLine() { test::EnsureApp(); }
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kBoardsim)) << kBoardsim; }

    // Opens the port at `line`, sends the byte that enters command mode and waits until the
    // server has taken it at that line; then sets the port to the board's line, which reopens it.
    void Check(const WrongLine& line, test::BoardsimServer& server,
               std::function<std::unique_ptr<SerialTransport>()> transport) {
        SCOPED_TRACE(line.text);
        std::string got;
        TSerial serial;
        serial.SetNotifyErrors(neNone);
        serial.SetTransportFactory([&](const TSerial::PortRequest&) { return transport(); });
        serial.OnRxData = [&](TSerial& s) {
            std::uint8_t b;
            while (s.ReadByte(b) == 1)
                got += static_cast<char>(b);
        };
        serial.SetBaudrate(line.baud);
        serial.SetDataBits(line.bits);
        serial.SetParity(line.parity);
        serial.SetStopBits(line.stop);
        serial.SetCheckParity(false);
        serial.SetActive(true);
        ASSERT_TRUE(serial.Active());
        serial.SendString("P");
        ASSERT_TRUE(test::WaitUntil(
            [&] { return server.said(std::string("the host sends at ") + line.text + ";"); }));
        test::DrainPostedEvents();
        EXPECT_EQ(got, ""); // neither the announcement nor an answer

        serial.SetBaudrate(19200);
        serial.SetDataBits(d8bit);
        serial.SetParity(paNone);
        serial.SetStopBits(st1bit);
        ASSERT_TRUE(serial.Active());
        ASSERT_TRUE(test::WaitUntil([&] { return got.size() >= 2; }));
        serial.SendString("P");
        ASSERT_TRUE(test::WaitUntil([&] { return got.size() >= 3; }));
        EXPECT_EQ(got, std::string("B\x01P", 3)); // a Birch-A, now in command mode
    }
};

TEST_F(BoardsimLine, OverRfc2217OnlyTheNegotiatedBoardLineIsAnswered) {
    const WrongLine lines[] = {
        {"9600 8N1", 9600, d8bit, paNone, st1bit},
        {"19200 7E1", 19200, d7bit, paEven, st1bit},
        {"19200 8O1", 19200, d8bit, PaOdd, st1bit},
        {"19200 8N2", 19200, d8bit, paNone, st2bit},
    };
    for (const WrongLine& line : lines) {
        test::BoardsimServer server(kBoardsim);
        const auto address = ParsePortAddress(server.address());
        ASSERT_TRUE(address) << "server said '" << server.address() << "'";
        ASSERT_EQ(address->kind, PortAddress::Kind::Rfc2217);
        Check(line, server, [&] { return CreateTransport(*address); });
    }
}

TEST_F(BoardsimLine, OnAPseudoTerminalOnlyAHostAtTheBoardsLineIsAnswered) {
    // A pseudo-terminal always carries 8 data bits without parity: rate and stop bits are what a
    // host there can get wrong.
    const WrongLine lines[] = {
        {"9600 8N1", 9600, d8bit, paNone, st1bit},
        {"19200 8N2", 19200, d8bit, paNone, st2bit},
    };
    for (const WrongLine& line : lines) {
        test::BoardsimServer server(kBoardsim, {"--pty", "--announce-ms", "20"});
        const std::string prefix = "pty ";
        ASSERT_EQ(server.address().rfind(prefix, 0), 0u) << server.address();
        const std::string path = server.address().substr(prefix.size());
        Check(line, server, [path] { return std::make_unique<TtyTransport>(path); });
    }
}

} // namespace
} // namespace bw
