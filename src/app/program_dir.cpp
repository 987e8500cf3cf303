#include "app/program_dir.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "common/text_file.h"

namespace bw {

namespace {
constexpr const char* kChipFileName = "chipinfo.cid";
} // namespace

std::string WithTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string ExecutableDirectory() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string path(buf, static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::optional<std::string> UserConfigDirectory(const ProgramDirProbe& probe) {
    // A relative XDG_CONFIG_HOME is invalid and is ignored, as the XDG rules ask.
    if (auto xdg = probe.getEnv("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
        return WithTrailingSlash(*xdg) + "burnwell/";
    if (auto home = probe.getEnv("HOME"); home && !home->empty())
        return WithTrailingSlash(*home) + ".config/burnwell/";
    return std::nullopt;
}

ProgramPaths ResolveProgramPaths(const std::string& executableDir, const ProgramDirProbe& probe) {
    const std::string exeDir = WithTrailingSlash(executableDir);
    if (probe.isWritableDir(exeDir)) return {exeDir, exeDir};
    const auto configDir = UserConfigDirectory(probe);
    // Nowhere better to go: stay beside the executable and let the writes report their failure.
    if (!configDir) return {exeDir, exeDir};
    const bool ownChipFile = probe.fileExists(*configDir + kChipFileName);
    return {ownChipFile ? *configDir : exeDir, *configDir};
}

ProgramPaths SystemProgramPaths(const std::string& executableDir) {
    const ProgramDirProbe probe{
        [](const std::string& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; },
        [](const std::string& path) { return FileExists(path); },
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            if (!value) return std::nullopt;
            return std::string(value);
        },
    };
    ProgramPaths paths = ResolveProgramPaths(executableDir, probe);
    if (paths.WriteDir != WithTrailingSlash(executableDir)) {
        std::error_code ec; // a failure shows when the first file is written
        std::filesystem::create_directories(paths.WriteDir, ec);
    }
    return paths;
}

} // namespace bw
