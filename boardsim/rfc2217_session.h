#pragma once
// The server side of one RFC 2217 connection, without I/O: telnet negotiation, the COM-PORT
// option and the data stream with IAC doubling. Line changes reach the board through hooks.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "telnet/telnet_codec.h"

namespace bw::sim {

class Rfc2217Session {
  public:
    struct Hooks {
        std::function<void(const std::uint8_t*, std::size_t)> data; // bytes for the board
        std::function<void(bool)> dtr;
        std::function<void(bool)> rts;
        std::function<void(telnet::ComPurge)> purge;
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
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }

  private:
    telnet::Bytes comPort(const telnet::Bytes& payload);
    telnet::Bytes control(std::uint8_t value);

    Hooks hooks_;
    telnet::Decoder decoder_;
    telnet::OptionPolicy policy_;
    std::uint32_t baud_ = 19200;
    int dataSize_ = 8;
    int parity_ = 1;   // none
    int stopSize_ = 1; // one
    bool dtr_ = false;
    bool rts_ = false;
    std::uint8_t flow_ = 1; // none
    std::uint8_t lineMask_ = 0;
    std::uint8_t modemMask_ = 0;
};

} // namespace bw::sim
