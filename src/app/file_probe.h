#pragma once
// File existence as a function, so the rules that test for files run in tests without files.

#include <functional>
#include <string>

namespace bw {

using FileExistsFn = std::function<bool(const std::string& path)>;

} // namespace bw
