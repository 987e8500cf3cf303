// TSerial through RFC 2217 to ser2net on loopback, which serves a pseudo-terminal: the test
// plays the far end of the line on the pseudo-terminal's master.

#include <gtest/gtest.h>
#include <termios.h>

#include "serial/port_address.h"
#include "serial/rfc2217_transport.h"
#include "serial/tserial.h"
#include "serial_test_support.h"
#include "support/required_tool.h"

namespace bw {
namespace {

class Rfc2217Ser2net : public testing::Test {
  protected:
    Rfc2217Ser2net() : serial(&prompter) {
        test::EnsureApp();
        serial.SetNotifyErrors(neEvent);
        serial.OnError = [this](TSerial& s) { errors.push_back(s.ErrorCode()); };
        serial.SetBaudrate(19200);
        serial.SetDataBits(d8bit);
        serial.SetCheckParity(false);
    }
    void SetUp() override {
        BW_REQUIRE_TOOL("ser2net", "ser2net");
        ASSERT_TRUE(pty.ok());
        server = std::make_unique<test::Ser2net>(pty.slave());
        ASSERT_TRUE(server->ready()) << "ser2net did not start";
        const int port = server->port();
        serial.SetTransportFactory([port](const TSerial::PortRequest&) {
            return std::make_unique<Rfc2217Transport>("127.0.0.1", port);
        });
    }
    // Opens and waits until the connection is there, so the far end is listening to the line.
    void open() {
        serial.SetActive(true);
        ASSERT_TRUE(test::WaitUntil([&] { return !serial.Connecting(); }));
        ASSERT_TRUE(serial.Active());
    }
    speed_t lineSpeed() const {
        termios t{};
        tcgetattr(pty.master(), &t);
        return cfgetospeed(&t);
    }

    test::PtyPair pty;
    std::unique_ptr<test::Ser2net> server;
    test::ScriptedPrompter prompter{test::Unscripted::Ok};
    std::vector<int> errors;
    TSerial serial;
};

TEST_F(Rfc2217Ser2net, BytesFlowBothWaysWithEveryByteValue) {
    std::string got;
    serial.OnRxData = [&](TSerial& s) {
        std::uint8_t b;
        while (s.ReadByte(b) == 1)
            got += static_cast<char>(b);
    };
    open();
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    all += "\xFF\xFF\r\n\r"; // IAC pairs and the bytes a telnet NVT would alter
    serial.SendString(all);
    EXPECT_EQ(pty.receive(all.size()), all);
    pty.send(all);
    ASSERT_TRUE(test::WaitUntil([&] { return got.size() >= all.size(); }));
    EXPECT_EQ(got, all);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Rfc2217Ser2net, TheLineRateFollowsThePort) {
    open();
    ASSERT_TRUE(test::WaitUntil([&] { return lineSpeed() == B19200; }));
    serial.SetBaudrate(9600); // reopens with the new rate
    ASSERT_TRUE(serial.Active());
    EXPECT_TRUE(test::WaitUntil([&] { return lineSpeed() == B9600; }));
    for (int e : errors)
        ADD_FAILURE() << TSerial::ErrorText(e);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Rfc2217Ser2net, CloseReopenAndSignals) {
    open();
    serial.SetSignal(1, false); // DTR travels as SET-CONTROL; a pty has no line to show it
    serial.SetSignal(1, true);
    serial.PurgeReceive();
    serial.SetActive(false);
    std::uint8_t b = 1;
    EXPECT_EQ(serial.ReadByte(b), 0);
    EXPECT_EQ(errors, std::vector<int>{TSerial::kErrNotActive});
    errors.clear();
    open();
    std::string got;
    serial.OnRxData = [&](TSerial& s) {
        while (s.ReadByte(b) == 1)
            got += static_cast<char>(b);
    };
    pty.send("again");
    ASSERT_TRUE(test::WaitUntil([&] { return got == "again"; }));
    serial.SendByte('!');
    EXPECT_EQ(pty.receive(1), "!");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Rfc2217Ser2net, ALostServerIsReportedOnce) {
    open();
    server->stop();
    ASSERT_TRUE(test::WaitUntil([&] { return !errors.empty(); }));
    test::Settle(30);
    EXPECT_EQ(errors, std::vector<int>{ECONNRESET});
    serial.SetActive(false);
}

TEST(Rfc2217, NoServerMeansNoPort) {
    test::EnsureApp();
    TSerial serial;
    std::vector<int> errors;
    serial.SetNotifyErrors(neEvent);
    serial.OnError = [&](TSerial& s) { errors.push_back(s.ErrorCode()); };
    const test::UnusedTcpPort unused;
    const int port = unused.port();
    ASSERT_GT(port, 0);
    serial.SetTransportFactory([port](const TSerial::PortRequest&) {
        return std::make_unique<Rfc2217Transport>("127.0.0.1", port);
    });
    serial.SetActive(true);
    // The connection is made in the background: the refusal comes a moment later.
    ASSERT_TRUE(test::WaitUntil([&] { return !errors.empty(); }));
    EXPECT_FALSE(serial.Active());
    EXPECT_EQ(errors, std::vector<int>{ECONNREFUSED});
}

} // namespace
} // namespace bw
