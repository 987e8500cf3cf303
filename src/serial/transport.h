#pragma once
// One way of reaching a serial line: a local tty, RFC 2217 over TCP, or the stand-in board.
// TSerial calls every operation on its own (event-loop) thread, except eventFd(), service() and
// serviceTimeoutMs(), which its event thread calls; an implementation guards what those share,
// and what a background opening of its own shares with them.
// Writes never wait: what the line cannot take yet stays queued in the transport, and TSerial
// hands it on when writeFd() turns writable.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "serial/serial_types.h"

namespace bw {

class SerialTransport {
  public:
    virtual ~SerialTransport() = default;

    // Opens and applies the settings. 0 or an errno value; on failure the transport stays closed.
    // A transport that reaches its line over the network only begins here (openFd() >= 0): it
    // counts as open, holds what is written meanwhile, and tells through finishOpen() whether it
    // got there.
    virtual int open(const LineSettings& settings) = 0;
    virtual void close() = 0;
    // Turns readable once an opening begun by open() has ended; -1 when open() did all of it.
    virtual int openFd() const { return -1; }
    // Ends such an opening once openFd() is readable: 0 when the line is there (eventFd() and
    // writeFd() are valid from then on and what was held is on its way), else an errno value and
    // the transport is closed with what it held dropped.
    virtual int finishOpen() { return 0; }

    // Queues the bytes behind those still waiting and hands the line what it takes now; never
    // waits. 0 or an errno value.
    virtual int write(const std::uint8_t* data, std::size_t size) = 0;
    // Hands the line more of what waits; called when writeFd() turns writable. 0 or errno.
    virtual int flush() { return 0; }
    // Bytes queued here that the line has not taken yet.
    virtual std::size_t queued() { return 0; }
    // Turns writable when the line can take more of what is queued; -1 for a transport whose
    // line always takes everything at once.
    virtual int writeFd() const { return -1; }
    // Never blocks: *got is 0 when nothing is queued. 0 or an errno value.
    virtual int read(std::uint8_t* data, std::size_t max, std::size_t* got) = 0;

    // Where the line leads, as a trace names it: a device path, rfc2217://host:port, sim.
    virtual std::string name() const { return {}; }
    // The line settings in force as the far side reports them ("19200 8N1"): read back from the
    // driver, or acknowledged by the server; empty while unknown.
    virtual std::string appliedSettings() { return {}; }

    // Lines a device does not have are ignored (0).
    virtual int setLine(ModemLine line, bool on) = 0;
    // Throws away what is queued in the given directions.
    virtual int purge(bool rx, bool tx) = 0;
    virtual int rxWaiting(int* count) = 0;
    virtual int txWaiting(int* count) = 0;

    // Whether tx-empty events are wanted (they may cost a timed wake-up after each write).
    virtual void setWantTxEmpty(bool /*want*/) {}

    // Event source for the event thread: a descriptor to wait on, or -1 when the transport
    // delivers its events itself through the sink (no thread needed).
    virtual int eventFd() const = 0;
    // Called by the event thread when eventFd() is ready (readiness: epoll bits; 0 on a time-out
    // of serviceTimeoutMs()). Returns what happened.
    virtual PortEvents service(std::uint32_t /*readiness*/) { return {}; }
    // How long the event thread may wait before calling service(0); -1: no limit.
    virtual int serviceTimeoutMs() { return -1; }
    // Set by the event thread while it runs: makes it look at serviceTimeoutMs() again.
    virtual void setWaker(std::function<void()> /*waker*/) {}
    // For transports without a descriptor: where to post events, on TSerial's thread.
    virtual void setEventSink(std::function<void(const PortEvents&)> /*sink*/) {}
};

} // namespace bw
