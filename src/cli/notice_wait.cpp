#include "cli/notice_wait.h"

#include <QEventLoop>

namespace bw::cli {

void NoticeWait::Until(const std::function<bool()>& done) {
    while (!done()) {
        QEventLoop loop;
        loops_.push_back(&loop);
        loop.exec();
        loops_.pop_back();
    }
}

void NoticeWait::Wake() {
    // An outer wait whose condition now holds returns as soon as the inner ones have: its loop
    // ends when control comes back to it.
    for (QEventLoop* loop : loops_)
        loop->quit();
}

} // namespace bw::cli
