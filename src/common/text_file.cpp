#include "common/text_file.h"

#include <cerrno>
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

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
    auto data = ReadWholeFile(path);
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
