#include "runtime/board_busy_time.h"

namespace bw {

void BoardBusyTime::Begin(Clock::time_point at) {
    firstSent_.reset();
    boxAtFirstSent_ = boxAtLastReply_ = boxClosed_ = {};
    if (boxesOpen_ > 0) boxSince_ = at;
}

void BoardBusyTime::Sent(Clock::time_point at) {
    if (firstSent_) return;
    firstSent_ = at;
    lastReply_ = at;
    boxAtFirstSent_ = boxAtLastReply_ = BoxTimeUntil(at);
}

void BoardBusyTime::Received(Clock::time_point at) {
    if (!firstSent_ || at < lastReply_) return;
    lastReply_ = at;
    boxAtLastReply_ = BoxTimeUntil(at);
}

void BoardBusyTime::BoxOpened(Clock::time_point at) {
    if (boxesOpen_++ == 0) boxSince_ = at;
}

void BoardBusyTime::BoxClosed(Clock::time_point at) {
    if (boxesOpen_ == 0) return;
    if (--boxesOpen_ == 0 && at > boxSince_) boxClosed_ += at - boxSince_;
}

BoardBusyTime::Clock::duration BoardBusyTime::BoxTimeUntil(Clock::time_point at) const {
    Clock::duration box = boxClosed_;
    if (boxesOpen_ > 0 && at > boxSince_) box += at - boxSince_;
    return box;
}

BoardBusyTime::Clock::duration BoardBusyTime::Busy() const {
    if (!firstSent_) return {};
    const Clock::duration busy = (lastReply_ - *firstSent_) - (boxAtLastReply_ - boxAtFirstSent_);
    return busy > Clock::duration{} ? busy : Clock::duration{};
}

} // namespace bw
