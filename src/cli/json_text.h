#pragma once
// One JSON object per line for scripts and other front ends.

#include <initializer_list>
#include <string>
#include <utility>

namespace bw::cli {

std::string JsonString(const std::string& text);

// {"k":v,...} from already-encoded values (JsonString for texts, decimal for numbers).
std::string JsonObject(std::initializer_list<std::pair<const char*, std::string>> fields);

} // namespace bw::cli
