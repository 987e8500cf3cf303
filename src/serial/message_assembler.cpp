#include "serial/message_assembler.h"

namespace bw {

std::optional<std::string> MessageAssembler::feed(std::uint8_t byte, char startChar, char endChar,
                                                  std::uint16_t appendCount) {
    const char c = static_cast<char>(byte);
    if (state_ == State::Appending) {
        buffer_ += c;
        if (--appendRemaining_ == 0) {
            state_ = State::Complete;
            return buffer_;
        }
        return std::nullopt;
    }
    // The start character is tested first: it restarts a message under way.
    if (c == startChar) {
        state_ = State::InMessage;
        buffer_.assign(1, c);
        return std::nullopt;
    }
    if (c == endChar) {
        if (state_ != State::InMessage) return std::nullopt; // outside a message: dropped
        buffer_ += c;
        if (appendCount == 0) {
            state_ = State::Complete;
            return buffer_;
        }
        state_ = State::Appending;
        appendRemaining_ = appendCount;
        return std::nullopt;
    }
    if (state_ == State::InMessage) buffer_ += c;
    return std::nullopt;
}

} // namespace bw
