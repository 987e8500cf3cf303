#pragma once
// One direction of the serial line between host and board. Paced, it lets bytes through at the
// rate of the real line (19200 baud, 8N1: 1920 bytes per second); unpaced, all at once.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace bw::sim {

class PacedLine {
  public:
    explicit PacedLine(bool paced, int bytesPerSecond = 1920)
        : paced_(paced), bytesPerSecond_(bytesPerSecond) {}

    void push(const std::uint8_t* data, std::size_t size) {
        queue_.insert(queue_.end(), data, data + size);
    }
    // The bytes the line carries in the next elapsedMs milliseconds.
    std::vector<std::uint8_t> take(double elapsedMs);
    void clear() {
        queue_.clear();
        budget_ = 0;
    }
    bool empty() const { return queue_.empty(); }
    std::size_t queued() const { return queue_.size(); }
    bool paced() const { return paced_; }

  private:
    bool paced_;
    int bytesPerSecond_;
    double budget_ = 0; // bytes the line could have carried but had none to carry, up to one
    std::deque<std::uint8_t> queue_;
};

} // namespace bw::sim
