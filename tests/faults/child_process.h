#pragma once
// Running a piece of the program in a child process that the system stops at a chosen point:
// killed at its first rename (or write, or fsync) by a seccomp filter, with such a call
// failing, or with a file size limit that makes every write beyond it fail as on a full disk. Both
// work for root too.

#include <functional>

namespace bw::test {

enum class Call { Write, Fsync, Rename };

struct ChildResult {
    bool exited = false; // returned from the body (exit status in status)
    int status = 0;
    bool killedBySeccomp = false; // SIGSYS from the filter
};

// Runs body in a forked child that the kernel kills at the first call of that system call.
// The body's return value becomes the exit status when it gets that far.
ChildResult RunKilledAt(Call call, const std::function<int()>& body);

// Runs body in a forked child in which every such call fails with the error (ENOSPC, EIO...).
ChildResult RunWithFailingCall(Call call, int error, const std::function<int()>& body);

// Runs body in a forked child whose files may not grow beyond `bytes` (writes beyond fail with
// EFBIG, as on a full disk).
ChildResult RunWithFileSizeLimit(long bytes, const std::function<int()>& body);

} // namespace bw::test
