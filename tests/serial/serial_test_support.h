#pragma once
// Shared pieces of the serial-port tests: a scripted transport and ser2net on loopback; the
// event loop, pseudo-terminals, prompters and the stand-in board's server come from support/.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/prompter.h"
#include "serial/transport.h"
#include "support/boardsim_server.h"
#include "support/event_loop.h"
#include "support/pty.h"
#include "support/scripted_prompter.h"
#include "support/tcp.h"

extern char** environ;

namespace bw::test {

// Waits for the opening a transport began in open(), if it began one, and ends it: 0, or why it
// did not get there.
inline int FinishOpening(SerialTransport& transport) {
    if (transport.openFd() < 0) return 0;
    pollfd p{transport.openFd(), POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return ETIMEDOUT;
    return transport.finishOpen();
}

// A transport without a descriptor whose far end the test plays: it records what the port did
// and delivers events through the sink, as the stand-in board does.
struct FakeLog {
    int opens = 0;
    std::vector<std::string> calls; // "open", "close", "dtr1", "rts0", "purge", "write:..."
    std::string written;
};

class FakeTransport : public SerialTransport {
  public:
    explicit FakeTransport(FakeLog& log, int openError = 0) : log_(log), openError_(openError) {}
    int open(const LineSettings& s) override {
        settings = s;
        if (openError_ != 0) return openError_;
        ++log_.opens;
        log_.calls.push_back("open");
        return 0;
    }
    void close() override { log_.calls.push_back("close"); }
    int write(const std::uint8_t* data, std::size_t size) override {
        (lineTakesNothing ? held : log_.written).append(reinterpret_cast<const char*>(data), size);
        return 0;
    }
    std::size_t queued() override { return held.size(); }
    int read(std::uint8_t* data, std::size_t max, std::size_t* got) override {
        *got = 0;
        while (*got < max && !rx.empty()) {
            data[(*got)++] = static_cast<std::uint8_t>(rx.front());
            rx.erase(rx.begin());
        }
        return 0;
    }
    int setLine(ModemLine line, bool on) override {
        log_.calls.push_back(std::string(line == ModemLine::Dtr ? "dtr" : "rts") +
                             (on ? "1" : "0"));
        return 0;
    }
    int purge(bool, bool tx) override {
        log_.calls.push_back("purge");
        if (tx) held.clear();
        return 0;
    }
    int rxWaiting(int* count) override {
        *count = static_cast<int>(rx.size());
        return 0;
    }
    int txWaiting(int* count) override {
        *count = txQueued;
        return 0;
    }
    int eventFd() const override { return -1; }
    void setEventSink(std::function<void(const PortEvents&)> s) override { sink = std::move(s); }

    // The far end sends bytes.
    void arrive(const std::string& bytes) {
        rx += bytes;
        PortEvents ev;
        ev.rxChar = true;
        sink(ev);
    }

    LineSettings settings;
    std::string rx;
    int txQueued = 0;
    bool lineTakesNothing = false; // written bytes stay queued here
    std::string held;
    std::function<void(const PortEvents&)> sink;

  private:
    FakeLog& log_;
    int openError_;
};

// ser2net serving one pseudo-terminal over RFC 2217 on 127.0.0.1; stopped with the object.
class Ser2net {
  public:
    explicit Ser2net(const std::string& device) {
        char tmpl[] = "/tmp/bw-ser2net-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return;
        dir_ = tmpl;
        const std::string conf = dir_ + "/ser2net.yaml";
        // Port 0: the kernel picks a free one, found afterwards among ser2net's sockets.
        std::ofstream(conf) << "connection: &c\n"
                            << "  accepter: telnet(rfc2217),tcp,127.0.0.1,0\n"
                            << "  connector: serialdev," << device
                            << ",19200n81,local\n"
                            // Hand each byte on at once instead of waiting for more.
                            << "  options:\n"
                            << "    chardelay: false\n";
        const std::string pidFile = dir_ + "/ser2net.pid";
        std::vector<std::string> args{"ser2net", "-n", "-u", "-c", conf, "-P", pidFile};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/stderr").c_str(),
                                         O_WRONLY | O_CREAT, 0600);
        if (posix_spawnp(&pid_, "ser2net", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Ready once it listens; it says nowhere which port it got.
        for (int i = 0; pid_ > 0 && i < 500 && port_ == 0; ++i) {
            port_ = ListeningTcpPort(pid_);
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~Ser2net() {
        stop();
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    bool ready() const { return port_ != 0; }
    int port() const { return port_; }

  private:
    std::string dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace bw::test
