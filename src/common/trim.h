#pragma once
// Blanks around a value, as every settings and list file of the program is read.

#include <string_view>

namespace bw {

// The text without the spaces, tabs, CRs and LFs at either end.
std::string_view Trim(std::string_view text);

} // namespace bw
