#pragma once
// Whole-file reading as text lines and atomic whole-file writing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Splits text into lines; CR LF, LF and CR each end a line. A last line without an end is kept;
// an end at the very end of the text does not start another line.
std::vector<std::string> SplitLines(std::string_view text);

// Upper bounds for the program's own files, far above anything a real one holds and low enough
// that a path that leads somewhere wrong (a huge file, an endless device) is refused before it
// fills the memory.
inline constexpr std::size_t kSettingsFileLimit = std::size_t{4} << 20; // ports.conf, pro.dat, ...
inline constexpr std::size_t kDataFileLimit = std::size_t{64} << 20;    // chipinfo.cid, HEX files
inline constexpr std::size_t kRecordFileLimit = std::size_t{256} << 20; // logs that grow with use

// Why a file was not read.
struct FileProblem {
    // The file is there but is not one to read: not a regular file, or larger than the limit.
    // Otherwise it does not exist or the system refused it (errno is then kept).
    bool refused = false;
    std::string message; // names the file and the reason
};

// Reads a whole file of the program's own. Only a regular file is read (symbolic links
// followed): a device, a named pipe or a directory is refused without being read, and a file
// larger than limit bytes too. The file is opened without blocking and judged on the opened
// descriptor, so nothing swapped in after a check is read either. nullopt when the file is not
// read; *problem (when given) then says why.
std::optional<std::string> ReadWholeFile(const std::string& path,
                                         std::size_t limit = kDataFileLimit,
                                         FileProblem* problem = nullptr);

// Reads a file as lines (see SplitLines), as ReadWholeFile does.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path,
                                                      std::size_t limit = kDataFileLimit,
                                                      FileProblem* problem = nullptr);

// Writes bytes to a temporary file beside path, flushes it to disk and renames it over path, so
// the file that was there is never damaged. A symbolic link is written through (the file it names
// is replaced), an existing file keeps its permissions, and anything but a regular file (a
// directory, a device, a FIFO) is refused. False (with errno-style reason in *error when given)
// when any step fails; the temporary file is then removed.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Joins lines, each followed by "\r\n", and writes them atomically.
bool WriteTextLinesAtomic(const std::string& path, const std::vector<std::string>& lines,
                          std::string* error = nullptr);

bool FileExists(const std::string& path);

// The file a write to path lands on: path with its symbolic links followed (also a link whose
// file does not exist yet).
std::string WriteTarget(const std::string& path);

} // namespace bw
