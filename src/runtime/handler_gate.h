#pragma once
// The one door into the app model from the event loop. Receive events, timer callbacks and the
// front end's commands all pass it; while one of them runs (and perhaps shows a box with its own
// event loop), the others wait and run after it has returned, in the order they came. Received
// bytes that wait back to back become one receive event, as the protocol expects.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace bw {

class HandlerGate {
  public:
    using Receiver = std::function<void(const std::uint8_t*, std::size_t)>;

    explicit HandlerGate(Receiver receiver = {}) : receiver_(std::move(receiver)) {}
    HandlerGate(const HandlerGate&) = delete;
    HandlerGate& operator=(const HandlerGate&) = delete;

    void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
    // Called after every handler and receive event that passed the gate.
    void SetAfterEach(std::function<void()> after) { after_ = std::move(after); }

    // Runs the handler now, or after the handler that is running, and everything held before it.
    void Enter(std::function<void()> handler);
    // Hands received bytes to the receiver through the gate.
    void Receive(const std::uint8_t* data, std::size_t size);

    // True while a handler runs.
    bool Busy() const { return busy_; }
    // How many entries wait (a run of received bytes counts once).
    std::size_t Held() const { return held_.size(); }

  private:
    struct Entry {
        std::function<void()> handler;   // empty for received bytes
        std::vector<std::uint8_t> bytes; // received bytes
    };

    void RunAndDrain(Entry first);
    void RunOne(Entry& entry);

    Receiver receiver_;
    std::function<void()> after_;
    std::deque<Entry> held_;
    bool busy_ = false;
};

} // namespace bw
