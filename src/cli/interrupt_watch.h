#pragma once
// Ctrl-C (SIGINT) and SIGTERM during a device command, turned into an event of the Qt event loop.
// The signal handler only writes one byte into a pipe; the loop reads it and calls the handler
// given here, outside any signal context. After the first signal the default action is back, so
// a second Ctrl-C ends a program that no longer responds.

#include <QSocketNotifier>
#include <csignal>
#include <functional>
#include <memory>

namespace bw::cli {

class InterruptWatch {
  public:
    explicit InterruptWatch(std::function<void()> onInterrupt);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool Interrupted() const { return interrupted_; }

  private:
    void Drain();

    std::function<void()> onInterrupt_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
    bool interrupted_ = false;
};

} // namespace bw::cli
