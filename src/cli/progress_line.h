#pragma once
// The progress line drawn on a terminal: a bar, the percentage and the status text.

#include <string>

#include "link/link_io.h"

namespace bw::cli {

// Percentage of the bar, 0 to 100 whatever the position and maximum (a step may run its
// position past the maximum, or start with a maximum of 0).
int ProgressPercent(const ProgressBar& bar);

// "[#####.....] 50%  status" with `width` cells, without the leading "\r".
std::string ProgressLine(const ProgressBar& bar, const std::string& status, int width);

} // namespace bw::cli
