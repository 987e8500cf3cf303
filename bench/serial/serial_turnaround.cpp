// One turn-around of the link, as the protocol does it thousands of times in a run: the far end
// sends 'Y', the host's receive handler runs and answers 32 bytes, the answer reaches the far
// end. Measured through a pseudo-terminal and through RFC 2217 (ser2net) on loopback.

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "serial/rfc2217_transport.h"
#include "serial/tserial.h"
#include "serial/tty_transport.h"
#include "tests/serial/serial_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWarmup = 200;
constexpr int kRounds = 3000;
constexpr std::size_t kAnswer = 32;

struct Result {
    double medianUs = 0;
    double p99Us = 0;
    int failures = 0;
};

// Runs the rounds: the far end is played on its own thread over the pty master, the host's
// handler on the event loop.
Result Measure(bw::TSerial& serial, const bw::test::PtyPair& pty) {
    const std::string answer(kAnswer, 'a');
    serial.OnRxData = [&answer](bw::TSerial& s) {
        std::uint8_t b;
        bool asked = false;
        while (s.ReadByte(b) == 1)
            asked = asked || b == 'Y';
        if (asked) s.SendString(answer);
    };
    Result r;
    std::vector<double> us;
    std::thread peer([&] {
        for (int i = 0; i < kWarmup + kRounds; ++i) {
            const auto t0 = Clock::now();
            pty.send("Y");
            const std::string got = pty.receive(kAnswer, 2000);
            const auto t1 = Clock::now();
            if (got.size() != kAnswer) ++r.failures;
            if (i >= kWarmup)
                us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    peer.join();
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        r.medianUs = us[us.size() / 2];
        r.p99Us = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    return r;
}

void Print(const char* name, const Result& r) {
    // 'Y' plus the answer, 10 bits a character, at the board's 19200 baud.
    const double wireUs = (1 + kAnswer) * 10 * 1e6 / 19200;
    std::printf("%-26s median %8.1f us   p99 %8.1f us   median/wire time at 19200 baud %.4f%s\n",
                name, r.medianUs, r.p99Us, r.medianUs / wireUs,
                r.failures != 0 ? "   (rounds lost!)" : "");
}

void Configure(bw::TSerial& serial) {
    serial.SetBaudrate(19200);
    serial.SetDataBits(bw::d8bit);
    serial.SetCheckParity(false);
    serial.SetNotifyErrors(bw::neNone);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("turn-around: peer sends 'Y', the handler answers %zu bytes; %d rounds\n", kAnswer,
                kRounds);
    int status = 0;
    {
        bw::test::PtyPair pty;
        bw::TSerial serial;
        Configure(serial);
        serial.SetTransportFactory([&pty](const bw::TSerial::PortRequest&) {
            return std::make_unique<bw::TtyTransport>(pty.slave());
        });
        serial.SetActive(true);
        if (!serial.Active()) {
            std::printf("pseudo-terminal: could not open\n");
            status = 1;
        } else {
            Print("pseudo-terminal", Measure(serial, pty));
        }
    }
    {
        bw::test::PtyPair pty;
        bw::test::Ser2net server(pty.slave());
        bw::TSerial serial;
        Configure(serial);
        const int port = server.port();
        serial.SetTransportFactory([port](const bw::TSerial::PortRequest&) {
            return std::make_unique<bw::Rfc2217Transport>("127.0.0.1", port);
        });
        if (server.ready()) {
            serial.SetActive(true);
            // The connection is made in the background; the figures are for the line once it
            // is there.
            bw::test::WaitUntil([&] { return !serial.Connecting(); });
        }
        if (!serial.Active()) {
            std::printf("RFC 2217 via ser2net: not available (ser2net missing?)\n");
            status = 1;
        } else {
            Print("RFC 2217 via ser2net", Measure(serial, pty));
        }
        serial.SetActive(false);
    }
    return status;
}
