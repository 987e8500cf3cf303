#pragma once
// The stand-in board's server as a child process of the test.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bw::test {

// burnwell-boardsim serving RFC 2217 on a free loopback port (or, told so, a pseudo-terminal);
// stopped with the object.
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
        out_ = out[0];
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
        firstLine_ = line.substr(0, line.find('\n'));
        const std::string marker = "listening on ";
        if (const auto at = line.find(marker); at != std::string::npos) {
            address_ = line.substr(at + marker.size());
            said_ = address_.substr(address_.find('\n') + 1);
            address_ = address_.substr(0, address_.find_first_of("\r\n"));
        }
    }
    ~BoardsimServer() {
        stop();
        if (out_ >= 0) close(out_);
    }
    BoardsimServer(const BoardsimServer&) = delete;
    BoardsimServer& operator=(const BoardsimServer&) = delete;
    // "rfc2217://127.0.0.1:PORT" or "pty /dev/pts/N", empty when the server did not come up.
    const std::string& address() const { return address_; }
    // The first line it printed, as printed ("" when none came within the time).
    const std::string& firstLine() const { return firstLine_; }
    bool running() const { return pid_ > 0; }
    // SIGTERM (which writes the dump) and the exit status; -1 when it did not exit normally or
    // was stopped before.
    int stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Whether the server has printed `text` after its first line so far; never waits, so it
    // can be the condition of test::WaitUntil.
    bool said(const std::string& text) {
        char buf[256];
        for (ssize_t n; out_ >= 0 && (n = read(out_, buf, sizeof buf)) > 0;)
            said_.append(buf, static_cast<std::size_t>(n));
        return said_.find(text) != std::string::npos;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string address_;
    std::string firstLine_;
    std::string said_; // what it printed after the first line
};

} // namespace bw::test
