#pragma once
// The link's timers on the Qt event loop of the thread that owns this object.

#include <QObject>
#include <QTimer>
#include <map>

#include "common/scheduler.h"

namespace bw {

class QtScheduler : public Scheduler {
  public:
    QtScheduler() = default;
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    TimerId singleShot(int milliseconds, std::function<void()> callback) override;
    void cancel(TimerId id) override;

  private:
    TimerId next_ = 1;
    std::map<TimerId, QTimer*> timers_;
};

} // namespace bw
