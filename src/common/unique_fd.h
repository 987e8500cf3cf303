#pragma once
// A POSIX file descriptor with exactly one owner, closed when the owner lets it go, so no error
// path can leak one.

#include <cerrno>
#include <unistd.h>

namespace bw {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes what is held (if anything) and takes fd.
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Hands the descriptor over to the caller, who closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and says how it went: 0, or the errno of close() (where a file system reports
    // a failed write-back).
    int close() {
        if (fd_ < 0) return 0;
        const int result = ::close(release());
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_ = -1;
};

} // namespace bw
