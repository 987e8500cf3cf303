#include "runtime/gated_scheduler.h"

namespace bw {

GatedScheduler::~GatedScheduler() {
    for (const auto& [id, timer] : timers_)
        if (!timer.due) inner_.cancel(timer.inner);
}

Scheduler::TimerId GatedScheduler::singleShot(int milliseconds, std::function<void()> callback) {
    const TimerId id = next_++;
    Timer& timer = timers_[id];
    timer.inner = inner_.singleShot(milliseconds, [this, id, cb = std::move(callback)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second.due = true;
        gate_.Enter([this, id, cb] { Due(id, cb); });
    });
    return id;
}

void GatedScheduler::Due(TimerId id, const std::function<void()>& callback) {
    // Cancelled while it waited at the gate: the handler that cancelled it has the last word.
    if (timers_.erase(id) == 0) return;
    callback();
}

void GatedScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    if (!it->second.due) inner_.cancel(it->second.inner);
    timers_.erase(it);
}

} // namespace bw
