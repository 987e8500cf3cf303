// A port that goes away in the middle of an operation: the device file of a local port vanishes
// (the far end of a pseudo-terminal closes), or the RFC 2217 server closes the connection. The
// program reports it, gives up the exchange and comes back to idle; no hang, no endless reports.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "boardsim/serve.h"
#include "serial/rfc2217_transport.h"
#include "serial/tserial.h"
#include "serial/tty_transport.h"
#include "support/event_loop.h"
#include "support/link_harness.h"
#include "support/pty.h"

namespace bw::test {
namespace {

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
        test::EnsureApp();
        serial.SetTransportFactory(std::move(factory));
        // The board's line, as the program's own port sets it.
        serial.SetBaudrate(19200);
        serial.SetDataBits(d8bit);
        serial.SetCheckParity(false);
        serial.OnRxData = [this](TSerial& s) {
            Bytes got;
            std::uint8_t b = 0;
            while (s.ReadByte(b) == 1)
                got.push_back(b);
            received += got.size();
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

    std::size_t received = 0; // bytes the engine was handed
    ScriptedPrompter prompter;
    TSerial serial;
    TSerialPort port{serial};
    ManualScheduler clock;
    RecordingView view;
    TestHost host;
    LinkEngine engine{port, clock, view, prompter, host};
};

// What must follow the loss: the port's error reported (a bounded number of times), the
// exchange given up with the watchdog's reports, and the link idle again.
void ExpectReportedAndIdle(PortRig& r, const std::string& error) {
    ASSERT_TRUE(r.runUntil([&] { return r.view.finished.size() >= 2 && r.idle(); }, 30000))
        << "state " << static_cast<int>(r.engine.State()) << ", last message " << r.prompter.last();
    const int portErrors = r.said(error);
    EXPECT_GE(portErrors, 1);
    EXPECT_LE(portErrors, 5) << "the lost port is reported again and again";
    EXPECT_EQ(r.said("The board is not responding\r\rAbout to apply reset..."), 1);
    EXPECT_EQ(r.said("Reset failed. Please check..."), 1);
    EXPECT_EQ(r.view.finished.front().op, LinkOperation::Read);
    EXPECT_EQ(r.view.finished.front().outcome, LinkOutcome::NoAnswer);
    EXPECT_EQ(r.engine.Facts().Status, "Ready");
    // Nothing more happens once the link is idle.
    const std::size_t shown = r.prompter.asked.size();
    r.runUntil([] { return false; }, 3000);
    EXPECT_EQ(r.prompter.asked.size(), shown);
    EXPECT_TRUE(r.idle());
}

TEST(PortLoss, DeviceFileRemovedMidRead) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    PortRig r(
        [&](const TSerial::PortRequest&) { return std::make_unique<TtyTransport>(pty.slave()); });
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
        [&] { return r.engine.Facts().Status == "Birch-A board connected"; }, 5000, pump));
    r.engine.ReadButtClick();
    ASSERT_TRUE(r.runUntil([&] { return gone; }, 5000, pump));
    // The hang-up is seen in real time, before the engine's clock moves on: its watchdog
    // cannot overtake the report.
    ASSERT_TRUE(test::WaitUntil([&] { return r.said("Input/output error") > 0; }));
    ExpectReportedAndIdle(r, "Input/output error");
}

// The stand-in board's RFC 2217 server on a thread of its own, stopped at the latest when the
// test ends.
class ServerThread {
  public:
    ServerThread(sim::Board& board, const sim::ServeOptions& options)
        : out_(&said_), thread_([this, &board, options] {
              sim::ServeRfc2217(board, options, out_, err_, stop_);
              said_.end(); // a server that could not start says nothing
          }) {}
    ~ServerThread() { close(); }
    // The port it listens on, once it says so; 0 when it gave up.
    int port() { return said_.port(); }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;
    // The server hangs up and ends.
    void close() {
        stop_ = 1;
        if (thread_.joinable()) thread_.join();
    }

  private:
    // What the server prints, handed over to the test's thread line by line.
    class Lines : public std::streambuf {
      public:
        int port() {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [this] { return !line_.empty() && line_.back() == '\n'; });
            const std::string prefix = "listening on rfc2217://127.0.0.1:";
            if (line_.rfind(prefix, 0) != 0) return 0;
            return std::atoi(line_.c_str() + prefix.size());
        }
        void end() {
            const std::lock_guard lock(mutex_);
            if (line_.empty() || line_.back() != '\n') line_ += '\n';
            done_.notify_all();
        }

      protected:
        int_type overflow(int_type ch) override {
            if (ch == traits_type::eof()) return traits_type::not_eof(ch);
            const std::lock_guard lock(mutex_);
            if (line_.empty() || line_.back() != '\n') line_ += static_cast<char>(ch);
            if (ch == '\n') done_.notify_all();
            return ch;
        }

      private:
        std::mutex mutex_;
        std::condition_variable done_;
        std::string line_; // the first line only
    };

    volatile std::sig_atomic_t stop_ = 0;
    Lines said_;
    std::ostream out_;
    std::ostringstream err_;
    std::thread thread_;
};

TEST(PortLoss, Rfc2217ServerClosesMidRead) {
    ChipRecord chip = SmallFlash14(4096, 64);
    sim::BoardOptions boardOptions = sim::BoardOptions::ForRecord(chip, 1);
    // The board takes the ROM read command and says nothing more: the read is under way when
    // the server goes, however fast the line.
    boardOptions.faults.faults.push_back(
        {.kind = sim::FaultKind::Silence, .command = 11, .nth = 1, .times = 1});
    sim::Board board(std::move(boardOptions));
    sim::ServeOptions options;
    options.port = 0; // the kernel picks it; the server says which
    ServerThread server(board, options);
    const int tcpPort = server.port();
    ASSERT_GT(tcpPort, 0);

    PortRig r([tcpPort](const TSerial::PortRequest&) {
        return std::make_unique<Rfc2217Transport>("127.0.0.1", tcpPort);
    });
    r.host.chip = chip;
    r.engine.SetProgramVersion(1, false);
    ASSERT_TRUE(r.engine.ActivateSerialPort(1));
    // Opening raises DTR, which starts the board; its announcement arrives unasked and is
    // dropped. Let it pass before the read starts.
    ASSERT_TRUE(test::WaitUntil([&] { return r.received >= 2; }));
    test::DrainPostedEvents();
    r.prompter.asked.clear();
    ASSERT_TRUE(r.idle());
    r.engine.ReadButtClick();
    ASSERT_TRUE(r.runUntil([&] { return r.engine.State() == LinkState::ReadRom; }, 10000));
    server.close();
    ASSERT_TRUE(test::WaitUntil([&] { return r.said("Connection reset by peer") > 0; }));
    ExpectReportedAndIdle(r, "Connection reset by peer");
}

} // namespace
} // namespace bw::test
