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

std::string CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::current_path(error);
    return error ? std::string() : dir.string();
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

std::string InstalledDataDirectory(const std::string& executableDir) {
    return WithTrailingSlash(executableDir) + BW_DATA_FROM_BIN + "/";
}

ProgramPaths ResolveProgramPaths(const std::string& executableDir, const ProgramDirProbe& probe,
                                 const std::string& dataDir) {
    const std::string exeDir = WithTrailingSlash(executableDir);
    const bool installed = !dataDir.empty() && !probe.fileExists(exeDir + kChipFileName) &&
                           probe.fileExists(WithTrailingSlash(dataDir) + kChipFileName);
    if (installed) {
        const std::string data = WithTrailingSlash(dataDir);
        const auto configDir = UserConfigDirectory(probe);
        // Without a home there is no place of the user's: writes fail and say so, rather than
        // land in the installation.
        if (!configDir) return {data, data};
        const bool ownChipFile = probe.fileExists(*configDir + kChipFileName);
        return {ownChipFile ? *configDir : data, *configDir};
    }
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
    ProgramPaths paths =
        ResolveProgramPaths(executableDir, probe, InstalledDataDirectory(executableDir));
    if (paths.WriteDir != WithTrailingSlash(executableDir)) {
        std::error_code ec; // a failure shows when the first file is written
        std::filesystem::create_directories(paths.WriteDir, ec);
    }
    return paths;
}

} // namespace bw
