#pragma once
// Runs the built burnwell-cli as a user does: in a temporary current directory, with its program
// directory below it, stdin from /dev/null or a pseudo-terminal, stdout and stderr captured.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/text_file.h"
#include "support/boardsim_server.h"

namespace bw::test {

struct CliResult {
    int status = -1; // exit status; -1 when a signal ended the program
    int signal = 0;  // the signal that ended it
    std::string out; // stdout
    std::string err; // stderr (on a terminal: what the terminal showed)
    std::string Both() const { return "stdout:\n" + out + "\nstderr:\n" + err; }
};

// What the program directory holds before the first run.
enum class ProgramDir {
    StarterChips, // the chip configuration file the program ships with
    Empty,        // nothing: the case writes what it needs
};

class CliRunner {
  public:
    explicit CliRunner(ProgramDir start = ProgramDir::StarterChips) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bw-cli-user-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern + "/";
        std::filesystem::create_directory(dir_ + "prog");
        switch (start) {
        case ProgramDir::StarterChips:
            std::filesystem::copy_file(BW_BIN_DIR "/chipinfo.cid", dir_ + "prog/chipinfo.cid");
            break;
        case ProgramDir::Empty:
            break;
        }
    }
    ~CliRunner() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    CliRunner(const CliRunner&) = delete;
    CliRunner& operator=(const CliRunner&) = delete;

    // The current directory of every run, with a trailing '/'; the program directory is "prog".
    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + name; }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ + name, std::ios::binary) << text;
    }
    std::string Read(const std::string& name) const {
        return ReadWholeFile(dir_ + name).value_or("<missing>");
    }

    // burnwell-cli --dir prog ARGS, stdin /dev/null.
    CliResult Run(const std::vector<std::string>& args) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open((dir_ + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open((dir_ + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(err, 2);
            Exec(args);
        }
        CliResult r = Wait(pid);
        r.out = ReadWholeFile(dir_ + ".out").value_or("");
        r.err = ReadWholeFile(dir_ + ".err").value_or("");
        return r;
    }

    // The same with stdin and stderr on a pseudo-terminal (stdout still captured apart). When
    // `interruptAt` is given, Ctrl-C (SIGINT, or `signal`) is sent once the terminal has shown
    // that text.
    CliResult RunOnTerminal(const std::vector<std::string>& args,
                            const std::string& interruptAt = {}, int signal = SIGINT) const {
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {};
        }
        const std::string slave = ::ptsname(master);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            const int tty = ::open(slave.c_str(), O_RDWR); // becomes the controlling terminal
            const int out = ::open((dir_ + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(tty, 0);
            ::dup2(out, 1);
            ::dup2(tty, 2);
            Exec(args);
        }
        std::string shown;
        bool interrupted = false;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break; // EIO: the program and its terminal are gone
            shown.append(buf, static_cast<std::size_t>(n));
            if (!interruptAt.empty() && !interrupted &&
                shown.find(interruptAt) != std::string::npos) {
                ::kill(pid, signal);
                interrupted = true;
            }
        }
        ::close(master);
        CliResult r = Wait(pid);
        r.out = ReadWholeFile(dir_ + ".out").value_or("");
        r.err = shown;
        return r;
    }

  private:
    [[noreturn]] void Exec(const std::vector<std::string>& args) const {
        if (::chdir(dir_.c_str()) != 0) ::_exit(126);
        std::vector<std::string> all{"burnwell-cli", "--dir", "prog"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(BW_BIN_DIR "/burnwell-cli", argv.data());
        ::_exit(127);
    }

    static CliResult Wait(pid_t pid) {
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        CliResult r;
        if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
        return r;
    }

    std::string dir_;
};

// The lines of a --json run, each parsed; a line that is not one object fails the test.
inline std::vector<QJsonObject> JsonLines(const std::string& out) {
    std::vector<QJsonObject> lines;
    for (const std::string& line : SplitLines(out)) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        EXPECT_TRUE(doc.isObject()) << "not a JSON object: " << line;
        lines.push_back(doc.object());
    }
    return lines;
}

// Occurrences of a text.
inline std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace bw::test

namespace bw::test {

// burnwell-boardsim serving RFC 2217 on loopback, stopped (and its chip dumped) by Stop().
class BoardSim {
  public:
    explicit BoardSim(const std::vector<std::string>& args)
        : server_(BW_BIN_DIR "/burnwell-boardsim", args) {}
    const std::string& Address() const { return server_.address(); }
    void Stop() { server_.stop(); }

  private:
    test::BoardsimServer server_;
};

} // namespace bw::test
