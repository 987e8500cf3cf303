#pragma once
// A local serial device (or a pseudo-terminal) through termios.

#include <atomic>
#include <functional>
#include <string>
#include <termios.h>
#include <vector>

#include "common/unique_fd.h"
#include "serial/transport.h"

namespace bw {

class TtyTransport : public SerialTransport {
  public:
    explicit TtyTransport(std::string path);
    ~TtyTransport() override;

    int open(const LineSettings& settings) override;
    void close() override;
    int write(const std::uint8_t* data, std::size_t size) override;
    int flush() override;
    std::size_t queued() override { return out_.size(); }
    int writeFd() const override { return fd_.get(); }
    int read(std::uint8_t* data, std::size_t max, std::size_t* got) override;
    int setLine(ModemLine line, bool on) override;
    int purge(bool rx, bool tx) override;
    int rxWaiting(int* count) override;
    int txWaiting(int* count) override;
    void setWantTxEmpty(bool want) override { wantTxEmpty_ = want; }

    int eventFd() const override { return fd_.get(); }
    PortEvents service(std::uint32_t readiness) override;
    int serviceTimeoutMs() override;
    void setWaker(std::function<void()> waker) override { waker_ = std::move(waker); }

    const std::string& path() const { return path_; }
    std::string appliedSettings() override;
    std::string name() const override { return path_; }

  private:
    int applySettings(const LineSettings& s);

    std::string path_;
    UniqueFd fd_;
    int baudrate_ = 9600;
    bool wantTxEmpty_ = false;
    // Bytes the kernel's output queue had no room for yet (owner's thread only).
    std::vector<std::uint8_t> out_;
    // Set after a write while tx-empty events are wanted; the event thread then looks at the
    // output queue once the bytes should have left, instead of polling all the time.
    std::atomic<bool> txPending_{false};
    std::function<void()> waker_;
};

// The termios of a raw line with these settings (everything but a rate without a B-constant,
// which SetCustomBaudrate applies).
void MakeRawTermios(const LineSettings& settings, termios& tio);
speed_t SpeedCode(int baudrate); // 0: no B-constant

// Applies a rate that has no B-constant (14400, 56000, 128000, 256000) through termios2.
// 0 or an errno value. In its own file: the kernel's termios2 header clashes with <termios.h>.
int SetCustomBaudrate(int fd, int baudrate);
// The settings the driver holds for fd, read back through termios2: "19200 8N1", followed by
// " rtscts" or " xonxoff" when flow control is on; empty when they cannot be read.
std::string ReadBackLineSettings(int fd);

} // namespace bw
