// Bytes still on their way after an exchange the host ended early. A board that was streaming a
// memory area goes on sending it (a real one until the area ends, and a USB adapter hands on
// what it holds for a while longer); those bytes must not reach the next command. So after such
// an end the link discards whatever arrives until the line has been quiet for kQuietMs, and only
// then is it idle; a command started meanwhile waits for that quiet instead of failing.

#include "common/protocol_commands.h"
#include "link/link_engine.h"

namespace bw {

void LinkEngine::AwaitQuiet() {
    if (!settling_) {
        settling_ = true;
        // A line that never goes quiet (a board gone wild) must not hold the link for ever: the
        // longest stream a board sends lasts well under this.
        settleLimitId_ = scheduler_.singleShot(kSettleLimitMs, [this] {
            settleLimitId_.reset();
            LineQuiet();
        });
    }
    RestartQuietTimer();
}

void LinkEngine::RestartQuietTimer() {
    if (quietId_) scheduler_.cancel(*quietId_);
    quietId_ = scheduler_.singleShot(kQuietMs, [this] {
        quietId_.reset();
        LineQuiet();
    });
}

void LinkEngine::LineQuiet() {
    StopSettling();
    // What waited runs in the order it came; each may start the line settling again.
    std::vector<std::function<void()>> waiting = std::move(afterQuiet_);
    afterQuiet_.clear();
    for (auto& then : waiting)
        then();
}

void LinkEngine::StopSettling() {
    settling_ = false;
    if (quietId_) scheduler_.cancel(*quietId_);
    if (settleLimitId_) scheduler_.cancel(*settleLimitId_);
    quietId_.reset();
    settleLimitId_.reset();
}

void LinkEngine::AfterQuiet(std::function<void()> then) {
    if (!settling_) return then();
    afterQuiet_.push_back(std::move(then));
}

void LinkEngine::EndExchangeEarly(std::uint8_t sent) {
    // The board answers the stop and the end of the exchange once it has sent what it was
    // sending; both answers are discarded with the rest.
    if (sent != cmd::kEndExchange) Send({cmd::kEndExchange});
    rxBuffer_.clear();
    Finish(pendingOutcome_);
    if (Switches().QuickMode) {
        CloseMainWindow();
        return;
    }
    if (facts_.AutoProgram) {
        Timer1Off();
        AwaitQuiet();
        AfterQuiet([this] {
            if (!facts_.AutoProgram) return; // switched off meanwhile
            Send({cmd::kEnterCommandMode, cmd::kWaitForRemoval});
            linkState_ = LinkState::AutoRemovalAck;
            Timer1On();
        });
        return;
    }
    ResetSerial(true);
    AwaitQuiet();
}

} // namespace bw
