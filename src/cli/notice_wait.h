#pragma once
// Waiting in the event loop for something the link, the user or a timer brings about. Whatever
// may have changed what is waited for calls Wake(); the condition is looked at again once the
// event that woke it has been handled in full, so a handler that first tells its news and then
// changes the state is seen with both done. No polling, no sleeping.

#include <functional>
#include <vector>

class QEventLoop;

namespace bw::cli {

class NoticeWait {
  public:
    NoticeWait() = default;
    NoticeWait(const NoticeWait&) = delete;
    NoticeWait& operator=(const NoticeWait&) = delete;

    // Runs the event loop until done() returns true; done() is asked first, then after every
    // wake-up. Waits may nest (a box inside a handler waits while an outer wait is running).
    void Until(const std::function<bool()>& done);
    // Makes every running wait look at its condition again.
    void Wake();

  private:
    std::vector<QEventLoop*> loops_; // innermost last
};

} // namespace bw::cli
