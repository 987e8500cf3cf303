#pragma once
// The link's timers through the handler gate: a timer that comes due while a handler runs waits
// for it, and one that is cancelled meanwhile does not run at all.

#include <map>

#include "common/scheduler.h"
#include "runtime/handler_gate.h"

namespace bw {

class GatedScheduler : public Scheduler {
  public:
    GatedScheduler(Scheduler& inner, HandlerGate& gate) : inner_(inner), gate_(gate) {}
    ~GatedScheduler() override;
    GatedScheduler(const GatedScheduler&) = delete;
    GatedScheduler& operator=(const GatedScheduler&) = delete;

    TimerId singleShot(int milliseconds, std::function<void()> callback) override;
    void cancel(TimerId id) override;

  private:
    struct Timer {
        TimerId inner = 0;
        bool due = false; // came due, waits at the gate
    };

    void Due(TimerId id, const std::function<void()>& callback);

    Scheduler& inner_;
    HandlerGate& gate_;
    TimerId next_ = 1;
    std::map<TimerId, Timer> timers_; // started and neither run nor cancelled
};

} // namespace bw
