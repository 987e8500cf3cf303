// The command line's waits: a wait ends once its condition holds after the event that woke it has
// been handled in full, and an outer wait sees what happened while an inner one ran.

#include "cli/notice_wait.h"

#include <QTimer>
#include <gtest/gtest.h>

#include "support/event_loop.h"

namespace bw::cli {
namespace {

// Ends a wait that a fault left without its wake-up, so a failing test fails instead of hanging.
struct Rescue {
    explicit Rescue(NoticeWait& wait) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, &wait] {
            fired = true;
            wait.Wake();
        });
        timer.start(10000);
    }
    QTimer timer;
    bool fired = false;
};

TEST(NoticeWait, TheConditionIsAskedAfterTheHandlerThatWokeIt) {
    test::EnsureApp();
    NoticeWait wait;
    Rescue rescue(wait);
    int state = 0;
    // A handler tells its news first and changes the state after, as the link does.
    QTimer::singleShot(0, [&] {
        wait.Wake();
        state = 1;
    });
    int asked = 0;
    wait.Until([&] {
        ++asked;
        return state == 1 || rescue.fired;
    });
    EXPECT_FALSE(rescue.fired);
    EXPECT_EQ(asked, 2); // once before waiting, once after the one wake-up
}

TEST(NoticeWait, AnOuterWaitSeesWhatHappenedDuringAnInnerOne) {
    test::EnsureApp();
    NoticeWait wait;
    Rescue rescue(wait);
    bool innerDone = false;
    bool outerDone = false;
    bool innerRan = false;
    // A handler of the outer wait waits itself (a box that settles); what ends both waits
    // happens while the inner one runs, with one wake-up.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            innerDone = true;
            outerDone = true;
            wait.Wake();
        });
        wait.Until([&] { return innerDone || rescue.fired; });
        innerRan = true;
    });
    wait.Until([&] { return outerDone || rescue.fired; });
    EXPECT_TRUE(innerRan);
    EXPECT_FALSE(rescue.fired);
}

} // namespace
} // namespace bw::cli
