#include "runtime/qt_scheduler.h"

namespace bw {

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : timers_)
        delete timer;
}

Scheduler::TimerId QtScheduler::singleShot(int milliseconds, std::function<void()> callback) {
    const TimerId id = next_++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [this, id, cb = std::move(callback)] {
        // Forget the timer before the callback runs: the callback may start new timers.
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second->deleteLater();
        timers_.erase(it);
        cb();
    });
    timers_.emplace(id, timer);
    timer->start(milliseconds);
    return id;
}

void QtScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

} // namespace bw
