#include "boardsim/paced_line.h"

#include <algorithm>

namespace bw::sim {

std::vector<std::uint8_t> PacedLine::take(double elapsedMs) {
    std::size_t n = queue_.size();
    if (paced_) {
        budget_ += std::max(0.0, elapsedMs) * bytesPerSecond_ / 1000.0;
        n = std::min(n, static_cast<std::size_t>(budget_));
        budget_ -= static_cast<double>(n);
        // An idle line does not save up time for a later burst.
        if (queue_.size() == n) budget_ = std::min(budget_, 1.0);
    }
    std::vector<std::uint8_t> out(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

} // namespace bw::sim
