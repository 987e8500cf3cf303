#pragma once
// Assembly of framed messages in the rxMessage receive mode: a start character opens a
// message, an end character closes it, optionally followed by a fixed count of trailing bytes.

#include <cstdint>
#include <optional>
#include <string>

namespace bw {

class MessageAssembler {
  public:
    enum class State { Idle, InMessage, Appending, Complete };

    // Feeds one received byte; returns the message it completes.
    std::optional<std::string> feed(std::uint8_t byte, char startChar, char endChar,
                                    std::uint16_t appendCount);

    State state() const { return state_; }

  private:
    State state_ = State::Idle;
    std::uint16_t appendRemaining_ = 0;
    std::string buffer_;
};

} // namespace bw
