#include "production/serial_counter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

#include "common/text_file.h"

namespace bw {

namespace {

// An exclusive lock on a file beside the counter for as long as it lives. The counter file itself
// is replaced by each rename, so a lock on it would not be seen by the next reader.
class CounterLock {
  public:
    explicit CounterLock(const std::string& counterPath) {
        fd_ = ::open((counterPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return;
        }
    }
    ~CounterLock() {
        if (fd_ >= 0) ::close(fd_); // closing releases the lock
    }
    CounterLock(const CounterLock&) = delete;
    CounterLock& operator=(const CounterLock&) = delete;

    int Error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

// The rename is on disk only once its directory is: after a power loss the counter must not
// come back with a number already given.
void SyncDirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

SerialCounter::SerialCounter(std::string path) : path_(std::move(path)) {}

std::variant<SerialScheme, std::string> SerialCounter::Read() const {
    FileProblem problem;
    const auto text = ReadWholeFile(path_, kSettingsFileLimit, &problem);
    if (!text) return "cannot read the serial-number file: " + problem.message;
    auto parsed = ParseSerialScheme(*text);
    if (auto* error = std::get_if<std::string>(&parsed)) return path_ + ", " + *error;
    return parsed;
}

std::variant<std::uint64_t, std::string> SerialCounter::Reserve() {
    const CounterLock lock(path_);
    if (lock.Error() != 0)
        return "cannot lock the serial-number file " + path_ + ": " + std::strerror(lock.Error());
    auto read = Read();
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    SerialScheme scheme = std::get<SerialScheme>(read);
    const std::uint64_t number = scheme.Next;
    if (scheme.Step > std::numeric_limits<std::uint64_t>::max() - number)
        return "the serial numbers of " + path_ + " are used up";
    scheme.Next = number + scheme.Step;
    std::string error;
    if (!WriteFileAtomic(path_, FormatSerialScheme(scheme), &error))
        return "cannot write the serial-number file " + path_ + ": " + error;
    SyncDirectoryOf(path_);
    return number;
}

std::optional<std::string> SerialCounter::Store(const SerialScheme& scheme) {
    const CounterLock lock(path_);
    if (lock.Error() != 0)
        return "cannot lock the serial-number file " + path_ + ": " + std::strerror(lock.Error());
    std::string error;
    if (!WriteFileAtomic(path_, FormatSerialScheme(scheme), &error))
        return "cannot write the serial-number file " + path_ + ": " + error;
    SyncDirectoryOf(path_);
    return std::nullopt;
}

} // namespace bw
