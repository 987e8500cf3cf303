// Opening a port behind an RFC 2217 server: the port counts as open at once and the connection is
// made in the background, so the caller never waits for the network. What is sent meanwhile
// leaves in order behind the line's settings; a connection that never comes is reported once and
// closes the port; closing while it is being made leaves nothing behind.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "serial/rfc2217_transport.h"
#include "serial/tserial.h"
#include "serial_test_support.h"
#include "telnet/telnet_codec.h"

namespace bw {
namespace {

using namespace telnet;

// An RFC 2217 server on loopback that listens from the start and accepts and answers only when
// the test says so. What it receives becomes a trace: "data:..." for a run of data,
// "control:N" for a SET-CONTROL, "cmdN" for any other COM-PORT command.
class LateServer {
  public:
    LateServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::listen(listen_, 1) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~LateServer() {
        if (conn_ >= 0) ::close(conn_);
        ::close(listen_);
    }
    int port() const { return port_; }

    // Takes the connection the client has made meanwhile.
    bool accept() {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 5000) != 1) return false;
        conn_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        return conn_ >= 0;
    }
    void say(const Bytes& bytes) const {
        EXPECT_EQ(::send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Reads what has arrived and adds it to the trace.
    void pump() {
        std::uint8_t buf[4096];
        std::vector<Item> items;
        for (ssize_t n; (n = ::recv(conn_, buf, sizeof buf, 0)) > 0;)
            decoder_.feed(buf, static_cast<std::size_t>(n), items);
        for (const Item& item : items) {
            if (item.kind == Item::Kind::Data) {
                const std::string bytes(item.bytes.begin(), item.bytes.end());
                if (!trace.empty() && trace.back().rfind("data:", 0) == 0)
                    trace.back() += bytes;
                else
                    trace.push_back("data:" + bytes);
            }
            if (item.kind != Item::Kind::Subnegotiation || item.option != kOptComPort) continue;
            const auto msg = ParseComPort(item.bytes);
            if (!msg) continue;
            if (msg->code == static_cast<std::uint8_t>(ComPortCmd::SetControl) &&
                !msg->value.empty())
                trace.push_back("control:" + std::to_string(msg->value[0]));
            else
                trace.push_back("cmd" + std::to_string(msg->code));
        }
    }
    // The trace with only the data and the DTR and RTS changes.
    std::vector<std::string> dataAndLines() const {
        std::vector<std::string> kept;
        for (const std::string& t : trace)
            if (t.rfind("data:", 0) == 0 || t == "control:8" || t == "control:9" ||
                t == "control:11" || t == "control:12")
                kept.push_back(t);
        return kept;
    }

    std::vector<std::string> trace;

  private:
    int listen_ = -1;
    int conn_ = -1;
    int port_ = 0;
    Decoder decoder_;
};

class Rfc2217Opening : public testing::Test {
  protected:
    Rfc2217Opening() : serial(&prompter) {
        test::EnsureApp();
        serial.OnOpenFailed = [this](TSerial& s) { failures.push_back(s.ErrorCode()); };
    }
    void leadTo(std::string host, int port) {
        serial.SetTransportFactory([host, port](const TSerial::PortRequest&) {
            return std::make_unique<Rfc2217Transport>(host, port);
        });
    }

    test::ScriptedPrompter prompter; // neDialog: every error shows its box here
    std::vector<int> failures;
    TSerial serial;
};

// The server is not even accepting when the port opens and the link starts talking: nothing
// waits, and everything reaches the line once it is there, in the order it was sent, behind the
// line's settings.
TEST_F(Rfc2217Opening, WhatIsSentBeforeTheServerAnswersLeavesInOrderOnceItDoes) {
    LateServer server;
    ASSERT_GT(server.port(), 0);
    leadTo("127.0.0.1", server.port());
    serial.SetActive(true); // raises DTR and RTS
    EXPECT_TRUE(serial.Active());
    EXPECT_TRUE(serial.Connecting());
    serial.SendString("AB");
    serial.SetSignal(1, false);
    serial.SendByte(0xFF);
    serial.SendString("CD");
    EXPECT_GT(serial.TxWaiting(), 0);

    ASSERT_TRUE(server.accept());
    server.say(Negotiation(kDO, kOptComPort));
    ASSERT_TRUE(test::WaitUntil([&] { return !serial.Connecting(); }));
    EXPECT_TRUE(serial.Active());
    serial.SendString("E");
    ASSERT_TRUE(test::WaitUntil([&] {
        server.pump();
        const auto kept = server.dataAndLines();
        return !kept.empty() && kept.back() == "data:\xFF"
                                               "CDE";
    }));
    EXPECT_EQ(server.dataAndLines(),
              (std::vector<std::string>{"control:8", "control:11", "data:AB", "control:9",
                                        "data:\xFF"
                                        "CDE"}));
    const auto baud = std::find(server.trace.begin(), server.trace.end(), "cmd1");
    const auto firstLine = std::find(server.trace.begin(), server.trace.end(), "control:8");
    EXPECT_LT(baud, firstLine) << "the line's settings come first";
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(failures.empty());
}

// A port whose connection never comes looks open at first, then is reported as a port that does
// not open: the error box once, the port closed, OnOpenFailed once. What was sent meanwhile
// raises no error of its own.
TEST_F(Rfc2217Opening, AConnectionThatNeverComesIsReportedOnceAndClosesThePort) {
    const test::UnusedTcpPort unused;
    ASSERT_GT(unused.port(), 0);
    struct Case {
        const char* what;
        std::string host;
        int port;
        int error;
    };
    for (const Case& c : {Case{"refused", "127.0.0.1", unused.port(), ECONNREFUSED},
                          Case{"unknown name", "nonexistent.invalid", 2217, kErrUnknownHost}}) {
        SCOPED_TRACE(c.what);
        prompter.asked.clear();
        failures.clear();
        leadTo(c.host, c.port);
        serial.SetActive(true);
        EXPECT_TRUE(serial.Active());
        serial.SendString("lost");
        ASSERT_TRUE(test::WaitUntil([&] { return !failures.empty(); }));
        test::DrainPostedEvents();
        EXPECT_EQ(failures, std::vector<int>{c.error});
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{TSerial::ErrorText(c.error)});
        EXPECT_FALSE(serial.Active());
        EXPECT_FALSE(serial.Connecting());
    }
}

// The end of an opening waits where the owner says (behind the handler that runs). Closing and
// opening again meanwhile makes that end a stale one: it does nothing, and the new opening ends
// on its own.
TEST_F(Rfc2217Opening, AnOpeningClosedBeforeItsEndIsHandledEndsWithoutAWord) {
    const test::UnusedTcpPort unused;
    leadTo("127.0.0.1", unused.port());
    std::vector<std::function<void()>> ends;
    serial.SetOpeningEndRunner([&](std::function<void()> end) { ends.push_back(std::move(end)); });
    serial.SetActive(true);
    ASSERT_TRUE(test::WaitUntil([&] { return ends.size() == 1; }));
    EXPECT_TRUE(serial.Connecting()) << "the end waits for its turn";
    serial.SetActive(false);
    serial.SetActive(true);
    ends[0]();
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(serial.Connecting());
    ASSERT_TRUE(test::WaitUntil([&] { return ends.size() == 2; }));
    ends[1]();
    EXPECT_EQ(failures, std::vector<int>{ECONNREFUSED});
    EXPECT_FALSE(serial.Active());
}

// Closing while the server has taken the connection but not answered: the opening gives up, the
// port is closed at once, and nothing of it turns up later.
TEST_F(Rfc2217Opening, ClosingDuringTheHandshakeLeavesNothingBehind) {
    LateServer server;
    leadTo("127.0.0.1", server.port());
    serial.SetActive(true);
    serial.SendString("never");
    ASSERT_TRUE(server.accept());
    serial.SetActive(false);
    EXPECT_FALSE(serial.Active());
    EXPECT_FALSE(serial.Connecting());
    test::DrainPostedEvents();
    server.pump();
    EXPECT_TRUE(server.dataAndLines().empty());
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(prompter.asked.empty());
}

} // namespace
} // namespace bw
