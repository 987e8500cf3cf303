#pragma once
// Appending one line to a record file (the production log, the calibration vault) so that no
// earlier line is ever damaged: the line goes out in one write under an exclusive lock, a torn
// last line left by a crash is closed off first, and a write that fails (a full disk) is cut back
// off so it leaves no torn line of its own.

#include <optional>
#include <string>
#include <string_view>

namespace bw {

// Appends `line` and a line feed to the file at `path` (created when missing) and flushes it to
// disk. An error text naming the file and the system's reason when it fails.
std::optional<std::string> AppendRecordLine(const std::string& path, std::string_view line);

// Whether lines can be appended to the file at `path` (or, while it does not exist, created in
// its folder), asked before the work whose record it is begins; nothing is written. An error
// text as AppendRecordLine words it when they cannot.
std::optional<std::string> CheckAppendable(const std::string& path);

} // namespace bw
