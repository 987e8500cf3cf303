#include "support/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace bw::test {

void EnsureApp() {
    static int argc = 1;
    static char name[] = "bw_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

bool WaitUntil(const std::function<bool()>& pred, int limitMs) {
    EnsureApp();
    QElapsedTimer t;
    t.start();
    // Wakes the loop now and then, so the limit is seen while nothing arrives.
    QTimer tick;
    tick.start(5);
    while (!pred()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void DrainPostedEvents() {
    EnsureApp();
    // Events posted while posted events are delivered wait for the next round; a chain of
    // hand-overs is far shorter than this.
    for (int round = 0; round < 64; ++round)
        QCoreApplication::sendPostedEvents();
}

void Settle(int ms) {
    WaitUntil([] { return false; }, ms);
}

} // namespace bw::test
