// The board check's report: the facts a front end gathered, told step by step with a verdict.
// The real runs against the stand-in are in tests/cli/cli_diagnostics_test.cpp; these are the
// cases the stand-in cannot give (a driver that did not take the settings, old firmware).

#include "app/board_check.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

BoardCheckFacts Answering() {
    BoardCheckFacts f;
    f.port = "/dev/ttyUSB0";
    f.opened = true;
    f.applied = "19200 8N1 (read back from the driver)";
    f.model = 1;
    f.resetLevel = true;
    f.heard = {'B', 1};
    f.reset = LinkOutcome::Success;
    f.modelAfter = 1;
    f.protocol = LinkOutcome::Success;
    f.firmware = "P018";
    return f;
}

TEST(BoardCheck, EachStepAndTheVerdict) {
    struct Case {
        const char* name;
        void (*change)(BoardCheckFacts&);
        LinkOutcome verdict;
        std::string said;
    };
    for (const Case& c : {
             Case{"answers", [](BoardCheckFacts&) {}, LinkOutcome::Success,
                  "The board answers as expected."},
             Case{"line not taken", [](BoardCheckFacts& f) { f.applied = "9600 8N1 (read back from the driver)"; },
                  LinkOutcome::Success, "Line: 9600 8N1 (read back from the driver), not 19200 8N1"},
             Case{"old firmware",
                  [](BoardCheckFacts& f) {
                      f.protocol = LinkOutcome::Mismatch;
                      f.firmware = "P016";
                  },
                  LinkOutcome::Mismatch, "Protocol number: P016, this program speaks P018"},
             Case{"negative polarity",
                  [](BoardCheckFacts& f) { f.resetLevel = false; },
                  LinkOutcome::Success, "DTR set for 1 s, then cleared (Birch-A, negative reset polarity)"},
             Case{"type out of range",
                  [](BoardCheckFacts& f) {
                      f.heard = {'B', 9};
                      f.reset = LinkOutcome::NoAnswer;
                  },
                  LinkOutcome::NoAnswer, "Heard instead: 42 09 |B.|"},
             Case{"not opened",
                  [](BoardCheckFacts& f) {
                      f.opened = false;
                      f.reset.reset();
                  },
                  LinkOutcome::PortFailed, "Port: /dev/ttyUSB0 did not open."},
         }) {
        SCOPED_TRACE(c.name);
        BoardCheckFacts f = Answering();
        c.change(f);
        const BoardCheckReport r = DescribeBoardCheck(f);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_NE(r.Text().find(c.said), std::string::npos) << r.Text();
    }
}

} // namespace
} // namespace bw
