#pragma once
// The command line of burnwell-cli: its option table and the parser built on it.

#include <span>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "common/option_doc.h"

namespace bw::cli {

// Every option, in the order --help and the manual page list them.
std::span<const OptionDoc> CliOptionTable();

struct ParseResult {
    enum class Kind { Run, Help, Version, UsageError };
    Kind kind = Kind::Run;
    std::string error;       // for UsageError
    std::string helpCommand; // for Help: the command asked about, empty for the whole help
};

// Parses argv without the program name. Options may stand anywhere, "--opt=value" and
// "--opt value" both work, and "--" ends the options.
ParseResult ParseCliOptions(const std::vector<std::string>& argv, CliOptions& options);

} // namespace bw::cli
