#pragma once
// File names as the user gives them on the command line: relative to the current directory,
// checked before any work starts so that a wrong name is reported with its reason.

#include <optional>
#include <string>
#include <vector>

namespace bw::cli {

// The name made absolute against the current directory.
std::string FromCurrentDirectory(const std::string& name);

// Why a file cannot be read ("No such file or directory", "Permission denied", "Is a
// directory"); nullopt when it can.
std::optional<std::string> InputProblem(const std::string& path);

// Why a file cannot be written where the name points (a directory, a device or FIFO, a
// directory that does not exist); nullopt when it can. A symbolic link is judged by the file it
// names.
std::optional<std::string> OutputProblem(const std::string& path);

} // namespace bw::cli
