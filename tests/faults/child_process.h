#pragma once
// Running a piece of the program in a child process that the system stops or fails at a chosen
// point: killed at its first fsync or rename by a seccomp filter, with such calls failing, or
// with a file size limit that kills it (or fails its writes, as a full disk does) once a file
// would grow beyond it. Everything here works for root too. Plain writes are limited by size
// rather than filtered: the sanitizers' runtime writes to a pipe of its own.

#include <functional>

namespace bw::test {

enum class Call { Fsync, Rename };

struct ChildResult {
    bool exited = false; // returned from the body (exit status in status)
    int status = 0;
    int signal = 0; // the signal that ended it, 0 if none
};

// Runs body in a forked child that the kernel kills (SIGSYS) at the first call of that kind.
// The body's return value becomes the exit status when it gets that far.
ChildResult RunKilledAt(Call call, const std::function<int()>& body);

// Runs body in a forked child in which every such call fails with the error (EIO, EROFS...).
ChildResult RunWithFailingCall(Call call, int error, const std::function<int()>& body);

// Runs body in a forked child whose files may not grow beyond `bytes`: a write beyond kills it
// (SIGXFSZ) when `kill` is set, or else fails with EFBIG, as on a full disk.
ChildResult RunWithFileSizeLimit(long bytes, bool kill, const std::function<int()>& body);

} // namespace bw::test
