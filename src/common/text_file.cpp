#include "common/text_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/unique_fd.h"

namespace bw {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

const char* NotRegularKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string MegabytesText(std::size_t bytes) {
    return std::to_string((bytes + (std::size_t{1} << 20) - 1) >> 20) + " MB";
}

std::optional<std::string> Refuse(FileProblem* problem, bool refused, std::string message) {
    if (problem) *problem = FileProblem{refused, std::move(message)};
    return std::nullopt;
}

std::optional<std::string> NotRead(FileProblem* problem, const std::string& path) {
    const int saved = errno;
    auto none = Refuse(problem, false,
                       saved == ENOENT ? path + " does not exist"
                                       : path + " cannot be read: " + std::strerror(saved));
    errno = saved;
    return none;
}

std::optional<std::string> NotRegular(FileProblem* problem, const std::string& path, mode_t mode) {
    errno = S_ISDIR(mode) ? EISDIR : EINVAL;
    return Refuse(problem, true,
                  path + " is " + NotRegularKind(mode) +
                      ", not a regular file; it is not read. Name a regular file there.");
}

std::optional<std::string> TooLarge(FileProblem* problem, const std::string& path,
                                    std::size_t limit) {
    errno = EFBIG;
    return Refuse(problem, true,
                  path + " is larger than " + MegabytesText(limit) +
                      ", more than any real one holds; it is not read. Check that the name "
                      "leads to the right file.");
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit,
                                         FileProblem* problem) {
    // A look before the open keeps devices closed: opening a serial port alone changes its
    // lines. The verdict that counts is the one on the opened descriptor below.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return NotRead(problem, path);
    if (!S_ISREG(st.st_mode)) return NotRegular(problem, path, st.st_mode);
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return NotRead(problem, path);
    if (::fstat(fd.get(), &st) != 0) return NotRead(problem, path);
    if (!S_ISREG(st.st_mode)) return NotRegular(problem, path, st.st_mode);
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit)
        return TooLarge(problem, path, limit);
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return NotRead(problem, path);
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (data.size() + static_cast<std::size_t>(n) > limit) return TooLarge(problem, path, limit);
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path, std::size_t limit,
                                                      FileProblem* problem) {
    auto data = ReadWholeFile(path, limit, problem);
    if (!data) return std::nullopt;
    return SplitLines(*data);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {
bool fail(std::string* error, const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return false;
}
} // namespace

std::string WriteTarget(const std::string& path) {
    std::string target = path;
    // Follow at most as many links as the kernel would before giving up with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return target;
        link.resize(static_cast<std::size_t>(n));
        if (link.front() == '/') {
            target = link;
        } else {
            const std::size_t slash = target.rfind('/');
            target =
                (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
    }
    return target;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    // A link is written through, so the link stays and the file it names gets the new bytes;
    // renaming over the link itself would replace it with a plain file.
    const std::string target = WriteTarget(path);
    // Only a regular file may be replaced: renaming over a device or a FIFO would put a plain
    // file where the system expects its node, and a directory cannot be replaced at all.
    mode_t mode = 0;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            if (error) *error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
            return false;
        }
        mode = st.st_mode & 07777; // an existing file keeps its permissions
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask; // what a plain new file would get
    }
    std::string tmp = target + ".XXXXXX";
    UniqueFd fd(::mkstemp(tmp.data()));
    if (!fd.valid()) return fail(error, "create");
    ::fchmod(fd.get(), mode);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            fd.reset();
            ::unlink(tmp.c_str());
            errno = saved;
            return fail(error, "write");
        }
        done += static_cast<std::size_t>(n);
    }
    // Close even when the sync failed: a program that saves again and again must not run out
    // of descriptors.
    const int synced = ::fsync(fd.get()) == 0 ? 0 : errno;
    const int closed = fd.close();
    if (synced != 0 || closed != 0) {
        ::unlink(tmp.c_str());
        errno = synced != 0 ? synced : closed;
        return fail(error, "sync");
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail(error, "rename");
    }
    return true;
}

bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string* error) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return WriteFileAtomic(path, text, error);
}

} // namespace bw
