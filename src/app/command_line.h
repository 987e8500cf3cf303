#pragma once
// The program's own command line: HEX file, chip, "/F", "/Q", port number, in that order.

#include <optional>
#include <string>
#include <vector>

#include "app/file_probe.h"

namespace bw {

struct CommandLine {
    std::string HexFile;                 // an existing file (absolute when a folder was given),
                                         // or empty
    std::optional<std::string> ChipName; // as given (the chip restore upper-cases it)
    bool Fly = false;                    // "/F": fly window at start
    bool QuickMode = false;              // "/Q": unattended quick run
    std::optional<int> Port;             // replaces the port of pro.dat; -1 when not a number
};

// args: the arguments after the program name. Each argument counts only when all before it are
// present, and a HEX file that does not exist drops every argument after it. A flag counts only
// when it is exactly "/F" or "/Q" in its own place.
// currentDir is the folder the program was started in: a relative HEX file name is taken there,
// once, so that the check for the file, its loading, the file list and the recent entries all
// name the same file (the loads take relative names in the program directory). Empty: the name
// is kept as given.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const FileExistsFn& fileExists,
                             const std::string& currentDir = {});

} // namespace bw
