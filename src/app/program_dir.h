#pragma once
// Where the program finds its files: beside the executable.

#include <string>

namespace bw {

// Directory of the running executable, with a trailing '/'.
std::string ExecutableDirectory();

std::string WithTrailingSlash(std::string dir);

} // namespace bw
