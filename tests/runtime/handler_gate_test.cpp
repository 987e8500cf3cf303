// The handler gate and the timers behind it: nothing runs inside another handler, what waits runs
// in arrival order, and received bytes that wait back to back become one receive event.

#include "runtime/handler_gate.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "runtime/gated_scheduler.h"
#include "support/manual_scheduler.h"

namespace bw {
namespace {

class Recorder {
  public:
    Recorder() {
        gate.SetReceiver([this](const std::uint8_t* data, std::size_t size) {
            Track([&] { log.push_back("rx:" + std::string(data, data + size)); });
        });
    }
    // A handler that logs its name and, while it runs, lets `inside` happen.
    std::function<void()> Handler(const std::string& name, std::function<void()> inside = {}) {
        return [this, name, inside] {
            Track([&] {
                log.push_back(name);
                if (inside) inside();
                log.push_back("/" + name);
            });
        };
    }
    void Rx(const std::string& text) {
        gate.Receive(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }

    HandlerGate gate;
    std::vector<std::string> log;
    int deepest = 0;

  private:
    void Track(const std::function<void()>& body) {
        deepest = std::max(deepest, ++depth_);
        body();
        --depth_;
    }
    int depth_ = 0;
};

TEST(HandlerGate, WhatComesDuringAHandlerRunsAfterItInOrderWithWaitingBytesJoined) {
    struct Case {
        const char* name;
        std::function<void(Recorder&)> inside;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"bytes back to back are one event",
         [](Recorder& r) {
             r.Rx("B");
             r.Rx("\x01");
         },
         {"box", "/box", "rx:B\x01"}},
        {"a timer between bytes keeps them apart",
         [](Recorder& r) {
             r.Rx("a");
             r.gate.Enter(r.Handler("timer"));
             r.Rx("b");
             r.Rx("c");
         },
         {"box", "/box", "rx:a", "timer", "/timer", "rx:bc"}},
        {"commands and timers keep their order",
         [](Recorder& r) {
             r.gate.Enter(r.Handler("click"));
             r.gate.Enter(r.Handler("watchdog"));
         },
         {"box", "/box", "click", "/click", "watchdog", "/watchdog"}},
        {"what a held handler lets in waits for it too",
         [](Recorder& r) {
             r.gate.Enter(r.Handler("timer", [&r] {
                 r.Rx("x");
                 r.gate.Enter(r.Handler("late"));
             }));
             r.Rx("y");
         },
         {"box", "/box", "timer", "/timer", "rx:yx", "late", "/late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.gate.Enter(r.Handler("box", [&] { c.inside(r); }));
        EXPECT_EQ(r.log, c.expected);
        EXPECT_EQ(r.deepest, 1);
        EXPECT_FALSE(r.gate.Busy());
        EXPECT_EQ(r.gate.Held(), 0u);
    }
}

TEST(HandlerGate, BytesWhenIdleAreHandledAtOnce) {
    Recorder r;
    r.Rx("PI");
    r.Rx("X");
    EXPECT_EQ(r.log, (std::vector<std::string>{"rx:PI", "rx:X"}));
}

TEST(HandlerGate, AHandlerThatThrowsDoesNotShutTheGate) {
    Recorder r;
    EXPECT_THROW(r.gate.Enter([] { throw std::runtime_error("failed"); }), std::runtime_error);
    EXPECT_FALSE(r.gate.Busy());
    r.Rx("Q");
    EXPECT_EQ(r.log, (std::vector<std::string>{"rx:Q"}));
}

using test::ManualScheduler;

TEST(GatedScheduler, ATimerDueDuringAHandlerWaitsAndACancelledOneNeverRuns) {
    Recorder r;
    ManualScheduler inner;
    GatedScheduler timers(inner, r.gate);
    const auto tick = timers.singleShot(100, r.Handler("tick"));
    const auto pulse = timers.singleShot(1000, r.Handler("pulse"));
    const auto late = timers.singleShot(2000, r.Handler("late"));
    r.gate.Enter(r.Handler("box", [&] {
        inner.advance(1000);  // tick and pulse come due inside the box,
        timers.cancel(pulse); // and the box's handler then cancels pulse
    }));
    timers.cancel(late); // never came due: its inner timer goes too
    EXPECT_EQ(r.log, (std::vector<std::string>{"box", "/box", "tick", "/tick"}));
    EXPECT_FALSE(inner.pending());
    timers.cancel(tick); // already run: nothing happens
}

TEST(GatedScheduler, ATimerDueWhenIdleRunsAtOnce) {
    Recorder r;
    ManualScheduler inner;
    GatedScheduler timers(inner, r.gate);
    timers.singleShot(100, r.Handler("tick"));
    inner.advance(100);
    EXPECT_EQ(r.log, (std::vector<std::string>{"tick", "/tick"}));
}

} // namespace
} // namespace bw
