#pragma once
// The text of the about box (Help, "&About").

#include <string>

namespace bw {

// The lines of the about box for the programmer model, each ending in "\r". A code outside
// 0..4 names the Rowan model.
std::string AboutText(int model);

} // namespace bw
