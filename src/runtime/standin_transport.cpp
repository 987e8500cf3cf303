#include "runtime/standin_transport.h"

#include <cerrno>

namespace bw {

sim::LineFormat LineFormatOf(const LineSettings& settings) {
    sim::LineFormat line;
    line.baud = settings.baudrate;
    switch (settings.dataBits) {
    case d7bit:
        line.dataBits = 7;
        break;
    case d8bit:
        line.dataBits = 8;
        break;
    }
    switch (settings.parity) {
    case paNone:
        line.parity = 'N';
        break;
    case PaOdd:
        line.parity = 'O';
        break;
    case paEven:
        line.parity = 'E';
        break;
    case paMark:
        line.parity = 'M';
        break;
    case paSpace:
        line.parity = 'S';
        break;
    }
    switch (settings.stopBits) {
    case st1bit:
        line.stopBits = 1;
        break;
    case st2bit:
        line.stopBits = 2;
        break;
    }
    return line;
}

StandInTransport::StandInTransport(sim::BoardOptions options) : board_(std::move(options)) {
    board_.setSink([this](const std::uint8_t* data, std::size_t size) { boardSent(data, size); });
    socketPoll_.setInterval(kSocketPollMs);
    QObject::connect(&socketPoll_, &QTimer::timeout, &context_, [this] {
        board_.advance(kSocketPollMs);
        updateSocketPolling();
    });
}

StandInTransport::~StandInTransport() {
    notifyClose();
    board_.setSink(nullptr);
}

void StandInTransport::notifyClose() {
    if (!onClose_) return;
    auto onClose = std::move(onClose_);
    onClose_ = nullptr;
    onClose(board_);
}

int StandInTransport::open(const LineSettings& settings) {
    board_.setHostLine(LineFormatOf(settings));
    open_ = true;
    return 0;
}

void StandInTransport::close() {
    notifyClose();
    open_ = false;
    socketPoll_.stop();
    inFlight_.clear();
    rxQueue_.clear();
}

void StandInTransport::setEventSink(std::function<void(const PortEvents&)> sink) {
    sink_ = std::move(sink);
}

void StandInTransport::boardSent(const std::uint8_t* data, std::size_t size) {
    if (!open_ || size == 0) return;
    inFlight_.emplace_back(data, data + size);
    scheduleArrival();
}

void StandInTransport::scheduleArrival() {
    if (arrivalPosted_ || inFlight_.empty()) return;
    arrivalPosted_ = true;
    // Queued behind the receive event of the chunk before, so each chunk is its own wake-up.
    QMetaObject::invokeMethod(
        &context_, [this] { arrive(); }, Qt::QueuedConnection);
}

void StandInTransport::arrive() {
    arrivalPosted_ = false;
    if (!open_ || inFlight_.empty()) return;
    const std::vector<std::uint8_t> chunk = std::move(inFlight_.front());
    inFlight_.pop_front();
    rxQueue_.insert(rxQueue_.end(), chunk.begin(), chunk.end());
    if (sink_) {
        PortEvents ev;
        ev.rxChar = true;
        sink_(ev);
    }
    scheduleArrival();
}

int StandInTransport::write(const std::uint8_t* data, std::size_t size) {
    if (!open_) return EBADF;
    board_.hostBytes(data, size);
    updateSocketPolling();
    return 0;
}

int StandInTransport::read(std::uint8_t* data, std::size_t max, std::size_t* got) {
    *got = 0;
    if (!open_) return EBADF;
    while (*got < max && !rxQueue_.empty()) {
        data[(*got)++] = rxQueue_.front();
        rxQueue_.pop_front();
    }
    return 0;
}

int StandInTransport::setLine(ModemLine line, bool on) {
    if (!open_) return EBADF;
    switch (line) {
    case ModemLine::Rts:
        board_.setRts(on);
        break;
    case ModemLine::Dtr:
        board_.setDtr(on);
        break;
    }
    updateSocketPolling();
    return 0;
}

int StandInTransport::purge(bool rx, bool /*tx*/) {
    if (rx) {
        rxQueue_.clear();
        inFlight_.clear();
    }
    return 0;
}

int StandInTransport::rxWaiting(int* count) {
    *count = static_cast<int>(rxQueue_.size());
    return open_ ? 0 : EBADF;
}

int StandInTransport::txWaiting(int* count) {
    *count = 0; // the board takes every byte at once
    return open_ ? 0 : EBADF;
}

void StandInTransport::updateSocketPolling() {
    // The timer runs only while the board waits on its socket: an idle board costs nothing.
    const bool waiting = open_ && board_.waitingForChip();
    if (waiting && !socketPoll_.isActive()) socketPoll_.start();
    if (!waiting && socketPoll_.isActive()) socketPoll_.stop();
}

} // namespace bw
