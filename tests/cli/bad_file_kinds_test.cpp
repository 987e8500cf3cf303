// The program's own files pointed at something that is not a file to read: an endless device, a
// named pipe, a directory, a file far too large. Each executable that reads such a file runs in a
// child with a cap on its address space, so reading an endless device to its end fails the case
// at once instead of taking the machine's memory; a child that hangs on a pipe is ended by a
// generous alarm and fails the case the same way.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "cli/cli_runner.h"
#include "common/text_file.h"

namespace bw::test {
namespace {

const std::string kExamples = BW_SOURCE_DIR "/examples/";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Starts an executable in dir with at most 1 GiB of address space (not under AddressSanitizer,
// whose shadow memory alone is larger), stderr to dir/.capped-err; Finish waits for it.
pid_t StartCapped(const std::string& dir, const std::string& exe,
                  const std::vector<std::string>& args) {
    const std::string errFile = dir + ".capped-err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!kAddressSanitizer) {
            const rlimit cap{rlim_t{1} << 30, rlim_t{1} << 30};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        ::alarm(120); // a hang on a pipe ends as a signal, never as a test that never ends
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        std::vector<std::string> all{exe};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

CliResult FinishCapped(pid_t pid, const std::string& dir) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    CliResult r;
    if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) r.signal = WTERMSIG(raw);
    r.err = ReadWholeFile(dir + ".capped-err").value_or("");
    return r;
}

enum class Kind { ZeroDevice, RandomDevice, NamedPipe, Directory, Oversized, Regular };

// Puts a file of the kind at path; `regular` is what a working one holds.
void Make(Kind kind, const std::string& path, const std::string& regular) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (kind) {
    case Kind::ZeroDevice:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Kind::RandomDevice:
        std::filesystem::create_symlink("/dev/urandom", path);
        break;
    case Kind::NamedPipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Kind::Directory:
        std::filesystem::create_directory(path);
        break;
    case Kind::Oversized: {
        // Holes only: larger than any limit, yet nothing on disk.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{300} << 20), 0);
        ::close(fd);
        break;
    }
    case Kind::Regular:
        std::ofstream(path, std::ios::binary) << regular;
        break;
    }
}

// What the message says for each kind (none for a regular file).
std::string Reason(Kind kind) {
    switch (kind) {
    case Kind::ZeroDevice:
    case Kind::RandomDevice:
        return "is a device, not a regular file";
    case Kind::NamedPipe:
        return "is a named pipe, not a regular file";
    case Kind::Directory:
        return "is a directory, not a regular file";
    case Kind::Oversized:
        return "is larger than";
    case Kind::Regular:
        return "";
    }
    return "";
}

struct Target {
    const char* name;   // the file as the message names it
    std::string where;  // its path below the runner's directory
    std::string normal; // what a working one holds
    bool fatal;         // the run stops (else it goes on with a warning)
    bool boardsim;      // read by the stand-in (else by burnwell-cli)
    std::vector<std::string> args;
};

TEST(BadFileKinds, EveryOwnFileIsReadOnlyWhenItIsARegularFileOfSaneSize) {
    const std::string hex = ReadWholeFile(kExamples + "demo/blink_16f84a.hex").value_or("");
    const std::string chips = ReadWholeFile(BW_BIN_DIR "/chipinfo.cid").value_or("");
    ASSERT_FALSE(hex.empty());
    ASSERT_FALSE(chips.empty());
    const std::vector<std::string> device = {"--chip", "16F84A", "--port", "sim", "--yes"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all{"--dir", "prog"};
        all.insert(all.end(), device.begin(), device.end());
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const std::vector<Target> targets = {
        {"chipinfo.cid", "prog/chipinfo.cid", chips, true, false, with({"info"})},
        {"ports.conf", "prog/ports.conf", "# none\n", false, false, with({"info"})},
        {"pro.dat", "prog/pro.dat", "", false, false, with({"info"})},
        {"serial.txt", "serial.txt", "area = eeprom\naddress = 0\nwidth = 2\nnext = 1\n", true,
         false, with({"--serial", "serial.txt", "program", "blink.hex"})},
        {"sim.cid", "sim.cid", chips, true, true,
         {"--port", "0", "--chipinfo", "sim.cid", "--chip", "16F84A"}},
        {"sim.hex", "sim.hex", hex, true, true,
         {"--port", "0", "--chip", "16F84A", "--hex", "sim.hex"}},
    };
    const std::vector<Kind> kinds = {Kind::ZeroDevice, Kind::RandomDevice, Kind::NamedPipe,
                                     Kind::Directory,  Kind::Oversized,    Kind::Regular};
    // Every case at once, each in a directory of its own: the table takes as long as its
    // slowest case.
    struct Running {
        const Target* target;
        Kind kind;
        std::unique_ptr<CliRunner> dir;
        pid_t pid;
    };
    std::vector<Running> running;
    for (const Target& t : targets) {
        for (const Kind kind : kinds) {
            // A working stand-in serves until it is stopped: its regular files are read by the
            // other suites' stand-ins.
            if (t.boardsim && kind == Kind::Regular) continue;
            auto cli = std::make_unique<CliRunner>();
            cli->Write("blink.hex", hex);
            Make(kind, cli->Path(t.where), t.normal);
            const std::string exe =
                t.boardsim ? BW_BIN_DIR "/burnwell-boardsim" : BW_BIN_DIR "/burnwell-cli";
            const pid_t pid = StartCapped(cli->Dir(), exe, t.args);
            running.push_back({&t, kind, std::move(cli), pid});
        }
    }
    for (const Running& run : running) {
        const Target& t = *run.target;
        const CliResult r = FinishCapped(run.pid, run.dir->Dir());
        const std::string label = std::string(t.name) + " as kind " +
                                  std::to_string(static_cast<int>(run.kind)) + "\n" + r.Both();
        EXPECT_EQ(r.signal, 0) << label;
        const std::string reason = Reason(run.kind);
        if (reason.empty()) {
            EXPECT_EQ(r.status, 0) << label;
            EXPECT_EQ(r.err.find("not a regular file"), std::string::npos) << label;
            continue;
        }
        if (t.fatal)
            EXPECT_NE(r.status, 0) << label;
        else
            EXPECT_EQ(r.status, 0) << label;
        EXPECT_NE(r.err.find(std::string(t.name) + " " + reason), std::string::npos) << label;
    }
}

} // namespace
} // namespace bw::test
