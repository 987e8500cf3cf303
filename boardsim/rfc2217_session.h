#pragma once
// The server side of one RFC 2217 connection, without I/O: telnet negotiation, the COM-PORT
// option and the data stream with IAC doubling. Line changes reach the board through hooks.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "boardsim/line_format.h"
#include "telnet/telnet_codec.h"

namespace bw::sim {

class Rfc2217Session {
  public:
    struct Hooks {
        std::function<void(const std::uint8_t*, std::size_t)> data; // bytes for the board
        std::function<void(bool)> dtr;
        std::function<void(bool)> rts;
        std::function<void(telnet::ComPurge)> purge;
        std::function<void()> line; // the client set the baud rate or the framing
    };

    explicit Rfc2217Session(Hooks hooks);

    // What the server says when a client connects.
    telnet::Bytes greeting();
    // Takes bytes from the client, calls the hooks in arrival order and returns the answers due.
    telnet::Bytes fromClient(const std::uint8_t* data, std::size_t size);
    // Board bytes made ready for the wire.
    static telnet::Bytes toClient(const std::uint8_t* data, std::size_t size) {
        return telnet::Escape(data, size);
    }

    std::uint32_t baudrate() const { return baud_; }
    int dataSize() const { return dataSize_; }
    int parity() const { return parity_; }
    int stopSize() const { return stopSize_; }
    // The line as the client has set it.
    LineFormat line() const;
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }

  private:
    telnet::Bytes comPort(const telnet::Bytes& payload);
    telnet::Bytes control(std::uint8_t value);
    // Sets one field of the line and tells the board's side.
    template <typename Field, typename Value> void lineSet(Field& field, Value value) {
        field = static_cast<Field>(value);
        if (hooks_.line) hooks_.line();
    }

    Hooks hooks_;
    telnet::Decoder decoder_;
    telnet::OptionPolicy policy_;
    // The server's port starts at a line that is the board's in no field (9600 7E2), so a client
    // that leaves any of them to the server's default never hears the board.
    std::uint32_t baud_ = 9600;
    int dataSize_ = 7;
    int parity_ = 3;   // even
    int stopSize_ = 2; // two
    bool dtr_ = false;
    bool rts_ = false;
    std::uint8_t flow_ = 1; // none
    std::uint8_t lineMask_ = 0;
    std::uint8_t modemMask_ = 0;
};

} // namespace bw::sim
