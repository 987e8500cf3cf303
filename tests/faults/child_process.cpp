#include "child_process.h"

#include <csignal>
#include <cstddef>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bw::test {
namespace {

std::vector<long> SyscallsFor(Call at) {
    switch (at) {
    case Call::Fsync:
        return {SYS_fsync, SYS_fdatasync};
    case Call::Rename:
        return {
#ifdef SYS_rename
            SYS_rename,
#endif
            SYS_renameat,
#ifdef SYS_renameat2
            SYS_renameat2,
#endif
        };
    }
    return {};
}

// action: SECCOMP_RET_KILL_PROCESS, or SECCOMP_RET_ERRNO with the error in the low bits.
bool InstallFilter(Call at, unsigned action) {
    const std::vector<long> calls = SyscallsFor(at);
    std::vector<sock_filter> f;
    f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Jump to the kill when equal: it sits after the remaining tests and the allow.
        const auto toKill = static_cast<unsigned char>(calls.size() - i);
        f.push_back(
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(calls[i]), toKill, 0));
    }
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    f.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    sock_fprog prog{static_cast<unsigned short>(f.size()), f.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

ChildResult Wait(pid_t pid) {
    ChildResult r;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return r;
    r.exited = WIFEXITED(status);
    r.status = r.exited ? WEXITSTATUS(status) : 0;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

} // namespace

ChildResult RunKilledAt(Call call, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!InstallFilter(call, SECCOMP_RET_KILL_PROCESS)) ::_exit(125);
        ::_exit(body());
    }
    return Wait(pid);
}

ChildResult RunWithFailingCall(Call call, int error, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const unsigned action = SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xFFFF);
        if (!InstallFilter(call, action)) ::_exit(125);
        ::_exit(body());
    }
    return Wait(pid);
}

ChildResult RunWithFileSizeLimit(long bytes, bool kill, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, kill ? SIG_DFL : SIG_IGN); // ignored, the write fails with EFBIG
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        ::_exit(body());
    }
    return Wait(pid);
}

} // namespace bw::test
