/*
 * Drives the master end of a pseudo-terminal in non-blocking mode, polling for a short while
 * whenever a read or write moves nothing. The constructor leaves the slave's path empty when a
 * setup step fails, so ok() has to hold before send or receive is used.
 */
#include "support/pty.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <unistd.h>

namespace bw::test {
namespace {

void WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    ::poll(&p, 1, ms);
}

} // namespace

PtyPair::PtyPair() {
    // O_NOCTTY keeps the terminal from becoming the process's controlling one. O_NONBLOCK makes an
    // empty queue return at once, without which receive could hang past its limit.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
        ::ptsname_r(master_, name, sizeof name) == 0)
        slave_ = name;
}

PtyPair::~PtyPair() {
    closeMaster();
}

void PtyPair::closeMaster() {
    if (master_ >= 0) ::close(master_);
    // Reset so that the destructor does not close the same number again, which may by then belong
    // to another file.
    master_ = -1;
}

void PtyPair::send(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else
            WaitFor(master_, POLLOUT, 100);
    }
}

std::string PtyPair::receive(std::size_t count, int limitMs) const {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
        char buf[4096];
        // Never takes more than was asked for; the surplus stays queued for the next call.
        const ssize_t n = ::read(master_, buf, std::min(sizeof buf, count - out.size()));
        if (n > 0)
            out.append(buf, static_cast<std::size_t>(n));
        else
            WaitFor(master_, POLLIN, 20);
    }
    return out;
}

int OpenDescriptorOn(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == path)
            return std::atoi(entry.path().filename().c_str());
    }
    return -1;
}

} // namespace bw::test
