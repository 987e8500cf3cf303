#pragma once
// Where the program finds its files: beside the executable, or, when that directory cannot be
// written (a system-wide install), in the user's configuration directory.

#include <functional>
#include <optional>
#include <string>

namespace bw {

// Directory of the running executable, with a trailing '/'.
std::string ExecutableDirectory();

std::string WithTrailingSlash(std::string dir);

// The folder the program was started in (the process's current directory), where names given
// on its command line are taken; empty when it cannot be told (it was removed).
std::string CurrentDirectory();

struct ProgramPaths {
    std::string ReadDir;  // chipinfo.cid is read here; with a trailing '/'
    std::string WriteDir; // pro.dat is read and written here, and the rewritten chipinfo.cid and
                          // devlist.txt are written here; with a trailing '/'
};

// What ResolveProgramPaths asks of the system.
struct ProgramDirProbe {
    std::function<bool(const std::string& dir)> isWritableDir;
    std::function<bool(const std::string& path)> fileExists;
    std::function<std::optional<std::string>(const char* name)> getEnv;
};

// The user's configuration directory for the program: $XDG_CONFIG_HOME/burnwell/ when that
// variable holds an absolute path, else $HOME/.config/burnwell/; nullopt when neither is known.
std::optional<std::string> UserConfigDirectory(const ProgramDirProbe& probe);

// Where an installed program keeps its read-only files (the starter chipinfo.cid, the help):
// share/burnwell/ beside the bin/ directory of the executable, with a trailing '/'.
std::string InstalledDataDirectory(const std::string& executableDir);

// Everything happens beside the executable while that directory is writable. Otherwise files are
// written to the configuration directory, and chipinfo.cid is read from there once a copy exists
// there (the chip list editor writes one), else still from beside the executable.
// An installed program (no chipinfo.cid beside the executable, the starter file in `dataDir`)
// never writes into its installation, whoever runs it: it writes to the configuration directory
// and reads chipinfo.cid from there once a copy exists, else from `dataDir`.
ProgramPaths ResolveProgramPaths(const std::string& executableDir, const ProgramDirProbe& probe,
                                 const std::string& dataDir = {});

// ResolveProgramPaths on this system; creates the configuration directory when it is chosen and
// missing, so that the first write succeeds.
ProgramPaths SystemProgramPaths(const std::string& executableDir);

} // namespace bw
