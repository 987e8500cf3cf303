#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace bw::cli {

// Parses argv (without the program name). Options may stand anywhere; "--" ends them.
// False with a reason in *error on a usage error.
bool ParseCliOptions(const std::vector<std::string>& argv, CliOptions& options, std::string* error);

} // namespace bw::cli
