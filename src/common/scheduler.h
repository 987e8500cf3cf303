#pragma once
// Single-shot timers on the thread that runs the caller; never a blocking wait. The link engine,
// the file watch and the production desk all take their timers from one of these, so tests can
// drive them with a hand-turned clock.

#include <cstdint>
#include <functional>

namespace bw {

class Scheduler {
  public:
    using TimerId = std::uint64_t;
    virtual ~Scheduler() = default;
    virtual TimerId singleShot(int milliseconds, std::function<void()> callback) = 0;
    // Cancelling a timer that already fired or was cancelled does nothing.
    virtual void cancel(TimerId id) = 0;
};

} // namespace bw
