#pragma once
// The link's port on a TSerial: every receive wake-up reads all queued bytes and hands them to
// the protocol engine as one receive event.

#include <chrono>
#include <cstdint>
#include <functional>

#include "link/link_io.h"
#include "serial/tserial.h"

namespace bw {

class SerialLinkPort : public LinkPort {
  public:
    using DataHandler = std::function<void(const std::uint8_t*, std::size_t)>;

    // The serial line of the programmer boards: 19200 baud, 8 data bits, no parity.
    explicit SerialLinkPort(TSerial& serial);

    void setDataHandler(DataHandler handler) { handler_ = std::move(handler); }
    // Called when a port that counted as open while it connected did not open after all.
    void setFailureHandler(std::function<void()> handler) { failed_ = std::move(handler); }
    // Called whenever bytes go to the board.
    void setSendHandler(std::function<void()> handler) { sent_ = std::move(handler); }

    bool open(int portNumber) override;
    void close() override;
    bool isOpen() const override { return serial_.Active(); }
    void send(const std::uint8_t* data, std::size_t size) override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    void purgeReceive() override;

    TSerial& serial() { return serial_; }
    // When bytes last arrived.
    std::chrono::steady_clock::time_point LastReceive() const { return lastReceive_; }

  private:
    void rxData();

    TSerial& serial_;
    DataHandler handler_;
    std::function<void()> failed_;
    std::function<void()> sent_;
    std::chrono::steady_clock::time_point lastReceive_{};
};

} // namespace bw
