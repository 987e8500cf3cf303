#pragma once
// Whole-file reading as text lines and atomic whole-file writing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Splits text into lines; CR LF, LF and CR each end a line. A last line without an end is kept;
// an end at the very end of the text does not start another line.
std::vector<std::string> SplitLines(std::string_view text);

// Reads a whole file; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Reads a file as lines (see SplitLines); nullopt when it does not exist or cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path);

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
