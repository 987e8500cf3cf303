#include "cli/progress_line.h"

#include <algorithm>

namespace bw::cli {

int ProgressPercent(const ProgressBar& bar) {
    if (bar.Max <= 0) return 0;
    const long long percent = 100LL * bar.Position / bar.Max;
    return static_cast<int>(std::clamp<long long>(percent, 0, 100));
}

std::string ProgressLine(const ProgressBar& bar, const std::string& status, int width) {
    width = std::max(width, 0);
    const int percent = ProgressPercent(bar);
    const int filled = percent * width / 100;
    return "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + "] " +
           std::to_string(percent) + "%  " + status;
}

} // namespace bw::cli
