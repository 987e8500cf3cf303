#pragma once
// How long the board was busy with one command: from the first byte sent for it to the last
// reply, less the time a box stood open in between (the board waits for the user then, it does
// not work). The production log's duration.

#include <chrono>
#include <optional>

namespace bw {

class BoardBusyTime {
  public:
    using Clock = std::chrono::steady_clock;

    // A command begins: nothing is counted yet.
    void Begin(Clock::time_point at);
    // A byte went to the board, or a reply came from it.
    void Sent(Clock::time_point at);
    void Received(Clock::time_point at);
    // A box opens or closes (boxes may stand on boxes).
    void BoxOpened(Clock::time_point at);
    void BoxClosed(Clock::time_point at);

    // Busy time so far; zero while nothing was sent.
    Clock::duration Busy() const;

  private:
    // Box time from the start of counting up to `at`.
    Clock::duration BoxTimeUntil(Clock::time_point at) const;

    std::optional<Clock::time_point> firstSent_;
    Clock::time_point lastReply_{};
    Clock::duration boxAtFirstSent_{};
    Clock::duration boxAtLastReply_{};
    int boxesOpen_ = 0;
    Clock::time_point boxSince_{};
    Clock::duration boxClosed_{}; // boxes already closed
};

} // namespace bw
