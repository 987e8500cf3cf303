#pragma once
// Shared pieces of the harnesses: an invariant check that libFuzzer reports as a crash, a
// prompter that answers from the fuzz input, and a scratch directory for files a harness writes.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/prompter.h"

namespace bw::fuzz {

// A broken invariant aborts, so libFuzzer keeps the input as a crash reproducer.
[[noreturn]] inline void InvariantFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

#define BW_FUZZ_CHECK(cond)                                                                        \
    do {                                                                                           \
        if (!(cond)) ::bw::fuzz::InvariantFailed(#cond, __FILE__, __LINE__);                       \
    } while (0)

// poll() that a signal does not cut short: libFuzzer's time-out alarm fires every second or so and
// interrupts whatever wait the harness is in. Retries with the time that is left; returns what the
// last poll() returned (0 when the time ran out).
inline int PollRetrying(pollfd* fds, nfds_t count, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int n = ::poll(fds, count, left > 0 ? static_cast<int>(left) : 0);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Answers each question from a bit pattern the input chose (bit set: Yes), one bit per question,
// and counts the boxes shown.
class BitPrompter : public Prompter {
  public:
    explicit BitPrompter(unsigned answers) : answers_(answers) {}
    MsgAnswer ask(MsgKind, const std::string&, MsgButtons buttons) override {
        ++shown;
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        const bool yes = (answers_ >> (questions++ % 32)) & 1u;
        if (yes) return MsgAnswer::Yes;
        return buttons == MsgButtons::YesNoCancel && (answers_ >> 31) ? MsgAnswer::Cancel
                                                                      : MsgAnswer::No;
    }
    int shown = 0;
    unsigned questions = 0;

  private:
    unsigned answers_;
};

// One directory per harness process under $TMPDIR, for the files a harness writes and reads back.
// run-fuzz.sh points TMPDIR at a directory it removes afterwards, so a crash leaves nothing behind.
class ScratchDir {
  public:
    ScratchDir() {
        // The process number at a fixed width: a path of another length would take other paths
        // through the code, and the fuzzer would then not find the same things on every run.
        char name[32];
        std::snprintf(name, sizeof name, "bw_fuzz_%010d", static_cast<int>(::getpid()));
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

} // namespace bw::fuzz
