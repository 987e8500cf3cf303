#include "production/append_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bw {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string CannotWrite(const std::string& path, int code) {
    return "cannot write to " + path + ": " + std::strerror(code);
}

} // namespace

std::optional<std::string> CheckAppendable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (errno != ENOENT) return CannotWrite(path, errno);
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return CannotWrite(path, errno);
    if (!S_ISDIR(st.st_mode)) return CannotWrite(path, ENOTDIR);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return CannotWrite(path, errno);
    return std::nullopt;
}

std::optional<std::string> AppendRecordLine(const std::string& path, std::string_view line) {
    auto failure = [&](int code) { return CannotWrite(path, code); };
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return failure(errno);
    auto closeWith = [fd](std::optional<std::string> result) {
        ::close(fd); // also releases the lock
        return result;
    };
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return closeWith(failure(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) return closeWith(failure(errno));
    const off_t size = st.st_size;
    std::string record;
    if (size > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, size - 1) != 1) return closeWith(failure(errno));
        if (last != '\n') record += '\n'; // a line torn by a crash stays a line of its own
    }
    record.append(line);
    record += '\n';
    if (::lseek(fd, size, SEEK_SET) < 0) return closeWith(failure(errno));
    if (!WriteAll(fd, record) || ::fsync(fd) != 0) {
        const int code = errno;
        // Take back what got written, so the file ends where it ended before.
        if (::ftruncate(fd, size) == 0) ::fsync(fd);
        return closeWith(failure(code));
    }
    return closeWith(std::nullopt);
}

} // namespace bw
