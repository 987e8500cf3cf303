#include "runtime/handler_gate.h"

namespace bw {

void HandlerGate::Enter(std::function<void()> handler) {
    if (!handler) return;
    Entry entry{std::move(handler), {}};
    if (busy_) {
        held_.push_back(std::move(entry));
        return;
    }
    RunAndDrain(std::move(entry));
}

void HandlerGate::Receive(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    if (busy_) {
        if (!held_.empty() && !held_.back().handler) {
            held_.back().bytes.insert(held_.back().bytes.end(), data, data + size);
        } else {
            held_.push_back(Entry{{}, std::vector<std::uint8_t>(data, data + size)});
        }
        return;
    }
    RunAndDrain(Entry{{}, std::vector<std::uint8_t>(data, data + size)});
}

void HandlerGate::RunAndDrain(Entry first) {
    // Cleared however the handlers leave, so a failure cannot shut the door for good.
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(busy_);
    RunOne(first);
    while (!held_.empty()) {
        Entry next = std::move(held_.front());
        held_.pop_front();
        RunOne(next);
    }
}

void HandlerGate::RunOne(Entry& entry) {
    if (entry.handler) {
        entry.handler();
    } else if (receiver_) {
        receiver_(entry.bytes.data(), entry.bytes.size());
    }
    if (after_) after_();
}

} // namespace bw
