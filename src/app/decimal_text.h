#pragma once
// The decimal numbers the settings file and the command line carry.

#include <optional>
#include <string_view>

namespace bw {

// A number is: optional spaces or tabs, an optional '+' or '-', one or more decimal digits,
// optional spaces or tabs, and nothing else; its value must fit an int. Anything else (empty
// text, hex, "12abc", "1.5", overflow) is not a number and gives nullopt.
std::optional<int> ParseDecimal(std::string_view text);

} // namespace bw
