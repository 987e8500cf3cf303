#pragma once
// The stand-in board inside the program: what the host writes goes to the board, and each chunk
// the board sends arrives as one receive wake-up on the event loop, in order. No thread.

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

#include "boardsim/board.h"
#include "serial/transport.h"

namespace bw {

// The framing a port's settings give the line.
sim::LineFormat LineFormatOf(const LineSettings& settings);

class StandInTransport : public SerialTransport {
  public:
    explicit StandInTransport(sim::BoardOptions options = {});
    ~StandInTransport() override;

    // Called once, when the port closes or the transport goes: the last look at the board (the
    // program keeps its chip from there).
    void setOnClose(std::function<void(sim::Board&)> onClose) { onClose_ = std::move(onClose); }

    int open(const LineSettings& settings) override;
    std::string name() const override { return "sim"; }
    void close() override;
    int write(const std::uint8_t* data, std::size_t size) override;
    int read(std::uint8_t* data, std::size_t max, std::size_t* got) override;
    int setLine(ModemLine line, bool on) override;
    int purge(bool rx, bool tx) override;
    int rxWaiting(int* count) override;
    int txWaiting(int* count) override;
    int eventFd() const override { return -1; }
    void setEventSink(std::function<void(const PortEvents&)> sink) override;

    sim::Board& board() { return board_; }

    // How often the board looks at its socket while it waits for a chip.
    static constexpr int kSocketPollMs = 100;

  private:
    void boardSent(const std::uint8_t* data, std::size_t size);
    void scheduleArrival();
    void arrive();
    void updateSocketPolling();

    void notifyClose();

    sim::Board board_;
    std::function<void(sim::Board&)> onClose_;
    QObject context_; // posted arrivals die with the transport
    QTimer socketPoll_;
    bool open_ = false;
    std::function<void(const PortEvents&)> sink_;
    std::deque<std::vector<std::uint8_t>> inFlight_; // chunks sent by the board, not yet arrived
    bool arrivalPosted_ = false;
    std::deque<std::uint8_t> rxQueue_;
};

} // namespace bw
