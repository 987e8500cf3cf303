// A port that goes away in the middle of an operation: the device file of a local port vanishes
// (the far end of a pseudo-terminal closes), or the RFC 2217 server closes the connection. The
// program reports it, gives up the exchange and comes back to idle; no hang, no endless reports.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "boardsim/serve.h"
#include "link/link_harness.h"
#include "serial/rfc2217_transport.h"
#include "serial/tserial.h"
#include "serial/tty_transport.h"

namespace bw::test {
namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "fault_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A pseudo-terminal: the slave is the port, the master the far end, which can go away.
class Pty {
  public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        char name[128] = {};
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
            ::ptsname_r(master_, name, sizeof name) == 0)
            slave_ = name;
    }
    ~Pty() { closeMaster(); }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }
    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    std::string slave_;
};

// The engine's port as the program wires it: TSerial underneath, every receive event drained.
class TSerialPort : public LinkPort {
  public:
    explicit TSerialPort(TSerial& serial) : serial_(serial) {}
    bool open(int portNumber) override {
        serial_.SetPort(portNumber);
        serial_.SetActive(true);
        return serial_.Active();
    }
    void close() override { serial_.SetActive(false); }
    bool isOpen() const override { return serial_.Active(); }
    void send(const std::uint8_t* data, std::size_t size) override {
        serial_.SendString(std::string(data, data + size));
    }
    void setDtr(bool on) override { serial_.SetSignal(1, on); }
    void setRts(bool on) override { serial_.SetSignal(0, on); }
    void purgeReceive() override { serial_.PurgeReceive(); }

  private:
    TSerial& serial_;
};

// The engine over a real TSerial; the engine's timers run on a fake clock that the loop moves
// 10 ms per turn, each turn also giving the port's events a real millisecond or more.
struct PortRig {
    explicit PortRig(TSerial::TransportFactory factory) : serial(&prompter) {
        App();
        serial.SetTransportFactory(std::move(factory));
        serial.SetBaudrate(19200);
        serial.OnRxData = [this](TSerial& s) {
            Bytes got;
            std::uint8_t b = 0;
            while (s.ReadByte(b) == 1)
                got.push_back(b);
            if (!got.empty()) engine.Serial1RxData(got.data(), got.size());
        };
        host.chip = SmallFlash14(256, 64);
    }
    // Turns the loop until pred holds or `fakeMs` of engine time pass.
    bool runUntil(const std::function<bool()>& pred, long fakeMs,
                  const std::function<void()>& each = nullptr) {
        for (long t = 0; t < fakeMs; t += 10) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (each) each();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (pred()) return true;
            clock.advance(10);
        }
        return pred();
    }
    bool idle() {
        return engine.State() == LinkState::Idle && !engine.CommandsLocked() &&
               !engine.Timer1Enabled() && !engine.WaitPending();
    }
    int said(const std::string& prefix) const {
        int n = 0;
        for (const auto& q : prompter.asked)
            n += q.text.rfind(prefix, 0) == 0;
        return n;
    }

    ScriptedPrompter prompter;
    TSerial serial;
    TSerialPort port{serial};
    FakeScheduler clock;
    RecordingView view;
    TestHost host;
    LinkEngine engine{port, clock, view, prompter, host};
};

// What must follow the loss: the port's error reported (a bounded number of times), the
// exchange given up with the watchdog's reports, and the link idle again.
void ExpectReportedAndIdle(PortRig& r, int error) {
    ASSERT_TRUE(r.runUntil([&] { return r.view.finished.size() >= 2 && r.idle(); }, 30000))
        << "state " << static_cast<int>(r.engine.State()) << ", last message " << r.prompter.last();
    const int portErrors = r.said(TSerial::ErrorText(error));
    EXPECT_GE(portErrors, 1);
    EXPECT_LE(portErrors, 5) << "the lost port is reported again and again";
    EXPECT_EQ(r.said("The board is not responding\r\rAbout to apply reset..."), 1);
    EXPECT_EQ(r.said("Reset failed. Please check..."), 1);
    EXPECT_EQ(r.view.finished.front().op, LinkOperation::Read);
    EXPECT_EQ(r.view.finished.front().outcome, LinkOutcome::NoAnswer);
    EXPECT_EQ(r.engine.Screen().StatusLabel, "Ready");
    // Nothing more happens once the link is idle.
    const std::size_t shown = r.prompter.asked.size();
    r.runUntil([] { return false; }, 3000);
    EXPECT_EQ(r.prompter.asked.size(), shown);
    EXPECT_TRUE(r.idle());
}

TEST(PortLoss, DeviceFileRemovedMidRead) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    PortRig r([&](int) { return std::make_unique<TtyTransport>(pty.slave()); });
    // The board sits at the far end of the terminal; a terminal carries no reset line, so the
    // board runs from the start and announces itself when the test says so.
    sim::Board board(sim::BoardOptions::ForRecord(r.host.chip, 1));
    board.setDtr(true);
    Bytes out;
    board.setSink([&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); });
    bool gone = false;
    const auto pump = [&] {
        if (gone) return;
        std::uint8_t buf[512];
        for (ssize_t n; (n = ::read(pty.master(), buf, sizeof buf)) > 0;) {
            board.hostBytes(buf, static_cast<std::size_t>(n));
            // The device vanishes once the board has taken the ROM read command.
            if (!board.commandLog().empty() && board.commandLog().back() == 11) {
                pty.closeMaster();
                gone = true;
                return;
            }
        }
        while (!out.empty()) {
            const ssize_t n = ::write(pty.master(), out.data(), out.size());
            if (n <= 0) break;
            out.erase(out.begin(), out.begin() + n);
        }
    };

    r.engine.SetProgramVersion(1, false);
    ASSERT_TRUE(r.engine.ActivateSerialPort(1));
    board.setDtr(false);
    board.setDtr(true); // the announcement
    ASSERT_TRUE(r.runUntil(
        [&] { return r.engine.Screen().StatusLabel == "Birch-A board connected"; }, 5000, pump));
    r.engine.ReadButtClick();
    ASSERT_TRUE(r.runUntil([&] { return gone; }, 5000, pump));
    ExpectReportedAndIdle(r, EIO);
}

int FreeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// The stand-in board's RFC 2217 server on a thread of its own, stopped at the latest when the
// test ends.
class ServerThread {
  public:
    ServerThread(sim::Board& board, const sim::ServeOptions& options)
        : thread_(
              [this, &board, options] { sim::ServeRfc2217(board, options, out_, err_, stop_); }) {}
    ~ServerThread() { close(); }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;
    // The server hangs up and ends.
    void close() {
        stop_ = 1;
        if (thread_.joinable()) thread_.join();
    }

  private:
    volatile std::sig_atomic_t stop_ = 0;
    std::ostringstream out_, err_;
    std::thread thread_;
};

TEST(PortLoss, Rfc2217ServerClosesMidRead) {
    const int tcpPort = FreeTcpPort();
    ASSERT_GT(tcpPort, 0);
    ChipRecord chip = SmallFlash14(4096, 64);
    sim::Board board(sim::BoardOptions::ForRecord(chip, 1));
    sim::ServeOptions options;
    options.port = tcpPort;
    options.pace = true; // the ROM read lasts long enough to cut it short
    ServerThread server(board, options);

    PortRig r([tcpPort](int) { return std::make_unique<Rfc2217Transport>("127.0.0.1", tcpPort); });
    r.host.chip = chip;
    r.engine.SetProgramVersion(1, false);
    bool opened = false;
    for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
        opened = r.engine.ActivateSerialPort(1);
        if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(opened);
    // Opening raises DTR, which starts the board; its paced announcement comes byte by byte
    // and is dropped. Let it pass before the read starts.
    r.runUntil([] { return false; }, 2000);
    r.prompter.asked.clear();
    ASSERT_TRUE(r.idle());
    r.engine.ReadButtClick();
    ASSERT_TRUE(r.runUntil([&] { return r.engine.State() == LinkState::ReadRom; }, 10000));
    server.close();
    ExpectReportedAndIdle(r, ECONNRESET);
}

} // namespace
} // namespace bw::test
