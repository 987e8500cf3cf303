#pragma once
// Shared pieces of the serial-port tests: an event loop, pseudo-terminal pairs, a prompter that
// records, a scripted transport and a ser2net instance on loopback.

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

extern char** environ;

namespace bw::test {

// One QCoreApplication for the whole test executable: TSerial hands its events to it.
inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "serial_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until pred holds or the limit passes; returns pred().
inline bool WaitUntil(const std::function<bool()>& pred, int limitMs = 5000) {
    App();
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Runs the event loop for a while (to see that nothing more happens).
inline void Settle(int ms = 50) {
    WaitUntil([] { return false; }, ms);
}

// A pseudo-terminal pair: the slave is the port under test, the master plays the far end.
class PtyPair {
  public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            char name[128] = {};
            if (ptsname_r(master_, name, sizeof name) == 0) slave_ = name;
        }
    }
    ~PtyPair() {
        if (master_ >= 0) close(master_);
    }
    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }

    void send(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else
                waitFor(POLLOUT, 100);
        }
    }
    // Reads until `count` bytes came or the limit passed.
    std::string receive(std::size_t count, int limitMs = 5000) const {
        std::string out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (out.size() < count && std::chrono::steady_clock::now() < end) {
            char buf[4096];
            const ssize_t n = read(master_, buf, std::min(sizeof buf, count - out.size()));
            if (n > 0)
                out.append(buf, static_cast<std::size_t>(n));
            else
                waitFor(POLLIN, 20);
        }
        return out;
    }

  private:
    void waitFor(short events, int ms) const {
        pollfd p{master_, events, 0};
        poll(&p, 1, ms);
    }
    int master_ = -1;
    std::string slave_;
};

struct RecordingPrompter : Prompter {
    std::vector<std::string> shown;
    MsgAnswer ask(MsgKind, const std::string& text, MsgButtons) override {
        shown.push_back(text);
        return MsgAnswer::Ok;
    }
};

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
    int write(const std::uint8_t* data, std::size_t size, std::uint32_t) override {
        log_.written.append(reinterpret_cast<const char*>(data), size);
        return 0;
    }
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
    int purge(bool, bool) override {
        log_.calls.push_back("purge");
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
    std::function<void(const PortEvents&)> sink;

  private:
    FakeLog& log_;
    int openError_;
};

// A free TCP port on 127.0.0.1 (the kernel picks it; a tiny window remains until it is used).
inline int FreeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

inline bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// ser2net serving one pseudo-terminal over RFC 2217 on 127.0.0.1; stopped with the object.
class Ser2net {
  public:
    explicit Ser2net(const std::string& device) {
        char tmpl[] = "/tmp/bw-ser2net-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return;
        dir_ = tmpl;
        port_ = FreeTcpPort();
        const std::string conf = dir_ + "/ser2net.yaml";
        std::ofstream(conf) << "connection: &c\n"
                            << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << port_ << "\n"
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
        if (pid_ > 0) {
            for (int i = 0; i < 250 && !CanConnect(port_); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ready_ = CanConnect(port_);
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
    bool ready() const { return ready_; }
    int port() const { return port_; }

  private:
    std::string dir_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// burnwell-boardsim serving RFC 2217 on a free loopback port; stopped with the object.
class BoardsimServer {
  public:
    explicit BoardsimServer(const std::string& exe, std::vector<std::string> extra = {}) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> args{exe, "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line says where it listens: "listening on rfc2217://127.0.0.1:PORT".
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < end) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        close(out[0]);
        const std::string marker = "listening on ";
        if (const auto at = line.find(marker); at != std::string::npos) {
            address_ = line.substr(at + marker.size());
            address_ = address_.substr(0, address_.find_first_of("\r\n"));
        }
    }
    ~BoardsimServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    // "rfc2217://127.0.0.1:PORT", empty when the server did not come up.
    const std::string& address() const { return address_; }

  private:
    pid_t pid_ = -1;
    std::string address_;
};

} // namespace bw::test
