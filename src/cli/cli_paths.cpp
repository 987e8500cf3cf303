#include "cli/cli_paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"
#include "common/unique_fd.h"

namespace bw::cli {

std::string FromCurrentDirectory(const std::string& name) {
    std::error_code ec;
    const auto path = std::filesystem::absolute(name, ec);
    return ec ? name : path.lexically_normal().string();
}

std::optional<std::string> InputProblem(const std::string& path) {
    // O_NONBLOCK: opening a FIFO with no writer must not hang the check.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return std::string(std::strerror(errno));
    struct stat st {};
    const bool ok = ::fstat(fd.get(), &st) == 0;
    const int saved = errno;
    fd.reset();
    if (!ok) return std::string(std::strerror(saved));
    if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
    if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
    return std::nullopt;
}

std::optional<std::string> OutputProblem(const std::string& path) {
    const std::string target = WriteTarget(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
        if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
    }
    // The file is written beside itself and renamed into place: its directory must take it.
    const std::string dir = std::filesystem::path(target).parent_path().string();
    if (::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) != 0)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

} // namespace bw::cli
