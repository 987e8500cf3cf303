#pragma once
// The one timer double of the suites and the fuzz harnesses: a clock that moves only when the
// test moves it, running the timers that come due on the way in due order (ties in the order
// they were started). Header-only, so the fuzz harnesses use it without the test libraries.

#include <functional>
#include <map>
#include <utility>

#include "common/scheduler.h"

namespace bw::test {

class ManualScheduler : public Scheduler {
  public:
    // A negative delay is due at once.
    TimerId singleShot(int milliseconds, std::function<void()> callback) override {
        const TimerId id = next_++;
        timers_[id] = Timer{now_ + (milliseconds < 0 ? 0 : milliseconds), std::move(callback)};
        return id;
    }
    void cancel(TimerId id) override { timers_.erase(id); }

    // Runs every timer due up to now + ms, in order, those its callbacks start included; now ends
    // at now + ms.
    void advance(long milliseconds) {
        const long end = now_ + milliseconds;
        while (runNext(end)) {
        }
        now_ = end;
    }
    // Runs the earliest timer if it is due by `limit`, moving now to its time; false if none.
    bool runNext(long limit) {
        auto first = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (first == timers_.end() || it->second.due < first->second.due) first = it;
        if (first == timers_.end() || first->second.due > limit) return false;
        now_ = first->second.due;
        auto callback = std::move(first->second.callback);
        timers_.erase(first);
        callback();
        return true;
    }
    long now() const { return now_; }
    // A timer is started and has neither run nor been cancelled.
    bool pending() const { return !timers_.empty(); }

  private:
    struct Timer {
        long due;
        std::function<void()> callback;
    };
    long now_ = 0;
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_;
};

} // namespace bw::test
