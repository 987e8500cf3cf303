#pragma once
// The link's port on a TSerial: every receive wake-up reads all queued bytes and hands them to
// the protocol engine as one receive event. Why a port did not open is kept for the link's one
// box about it; other port errors are shown as they happen.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "link/link_io.h"
#include "serial/tserial.h"

namespace bw {

class SerialLinkPort : public LinkPort {
  public:
    using DataHandler = std::function<void(const std::uint8_t*, std::size_t)>;

    // The serial line of the programmer boards: 19200 baud, 8 data bits, no parity. prompter
    // shows the errors of an open port (may be null).
    explicit SerialLinkPort(TSerial& serial, Prompter* prompter = nullptr);
    // Names the port a number leads to, for the reason a port did not open ("COM 3 is
    // /dev/ttyUSB2"); without it the reason stands alone.
    void setPortNamer(std::function<std::string(int portNumber)> namer) {
        namer_ = std::move(namer);
    }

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
    std::string openFailure() const override;

    TSerial& serial() { return serial_; }
    // When bytes last arrived.
    std::chrono::steady_clock::time_point LastReceive() const { return lastReceive_; }

  private:
    void rxData();
    void portError();

    TSerial& serial_;
    Prompter* prompter_;
    DataHandler handler_;
    std::function<void()> failed_;
    std::function<void()> sent_;
    std::function<std::string(int)> namer_;
    bool opening_ = false;
    int openError_ = 0; // why the last opening failed; 0: it did not
    std::chrono::steady_clock::time_point lastReceive_{};
};

} // namespace bw
