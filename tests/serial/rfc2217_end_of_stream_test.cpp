// The RFC 2217 client when the server hangs up right behind its last bytes (a board behind
// ser2net whose connection ends after its final reply): the reply reaches the reader before the
// hang-up is reported, even when the reader closes the port on the error.
// The server is the far end of a socket pair, written before the client reads, so the data and
// the end of the stream arrive together on every run.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include "serial/rfc2217_transport.h"
#include "serial/tserial.h"
#include "serial_test_support.h"
#include "telnet/telnet_codec.h"

namespace bw {
namespace {

class PairedRfc2217 : public Rfc2217Transport {
  public:
    explicit PairedRfc2217(int clientEnd) : Rfc2217Transport("paired", 0), clientEnd_(clientEnd) {}

  protected:
    int connectToServer(std::uint32_t, int* fd) override {
        *fd = clientEnd_;
        return 0;
    }

  private:
    int clientEnd_;
};

// A socket pair whose server end has already agreed to the COM-PORT option.
struct Pair {
    Pair() {
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
        send(telnet::Negotiation(telnet::kDO, telnet::kOptComPort));
    }
    ~Pair() { ::close(ends[1]); }
    void send(const telnet::Bytes& bytes) const {
        EXPECT_EQ(::send(ends[1], bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    void replyAndHangUp(const std::string& reply) const {
        send(telnet::Bytes(reply.begin(), reply.end()));
        ::shutdown(ends[1], SHUT_WR);
    }
    int clientEnd() const { return ends[0]; }
    int ends[2] = {-1, -1};
};

std::string ReadAll(SerialTransport& t) {
    std::string all;
    std::uint8_t buf[64];
    std::size_t got = 0;
    while (t.read(buf, sizeof buf, &got) == 0 && got > 0)
        all.append(reinterpret_cast<const char*>(buf), got);
    return all;
}

TEST(Rfc2217EndOfStream, TheLastReplyIsToldInAWakeUpBeforeTheHangUp) {
    Pair pair;
    PairedRfc2217 client(pair.clientEnd());
    ASSERT_EQ(client.open(LineSettings{}), 0);
    ASSERT_EQ(test::FinishOpening(client), 0);
    EXPECT_EQ(client.serviceTimeoutMs(), -1);
    pair.replyAndHangUp("OK\x01");

    const PortEvents first = client.service(POLLIN);
    EXPECT_TRUE(first.rxChar);
    EXPECT_EQ(first.error, 0);
    EXPECT_EQ(ReadAll(client), "OK\x01");
    // The hang-up is due at once: the event thread is to come back without waiting.
    EXPECT_EQ(client.serviceTimeoutMs(), 0);

    const PortEvents second = client.service(0);
    EXPECT_FALSE(second.rxChar);
    EXPECT_EQ(second.error, ECONNRESET);
}

TEST(Rfc2217EndOfStream, AHangUpWithoutDataIsToldAtOnce) {
    Pair pair;
    PairedRfc2217 client(pair.clientEnd());
    ASSERT_EQ(client.open(LineSettings{}), 0);
    ASSERT_EQ(test::FinishOpening(client), 0);
    pair.replyAndHangUp("");
    const PortEvents ev = client.service(POLLIN);
    EXPECT_FALSE(ev.rxChar);
    EXPECT_EQ(ev.error, ECONNRESET);
}

TEST(Rfc2217EndOfStream, AReaderThatClosesOnTheErrorStillGetsTheReply) {
    test::EnsureApp();
    Pair pair;
    TSerial serial;
    serial.SetNotifyErrors(neEvent);
    const int clientEnd = pair.clientEnd();
    serial.SetTransportFactory([clientEnd](const TSerial::PortRequest&) {
        return std::make_unique<PairedRfc2217>(clientEnd);
    });
    std::string got;
    std::vector<int> errors;
    serial.OnRxData = [&](TSerial& s) {
        std::uint8_t b;
        while (s.ReadByte(b) == 1)
            got += static_cast<char>(b);
    };
    serial.OnError = [&](TSerial& s) {
        errors.push_back(s.ErrorCode());
        s.SetActive(false);
    };
    serial.SetActive(true);
    ASSERT_TRUE(test::WaitUntil([&] { return !serial.Connecting(); }));
    ASSERT_TRUE(serial.Active());
    pair.replyAndHangUp("last reply");
    ASSERT_TRUE(test::WaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(got, "last reply");
    EXPECT_EQ(errors, std::vector<int>{ECONNRESET});
}

} // namespace
} // namespace bw
