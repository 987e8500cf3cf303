#pragma once
// The thread that waits on an open port and hands each wake-up's events to the thread that owns
// the port, synchronously: it waits until the handlers have run before it waits on the port
// again, so handlers never run on it and never two at once.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "common/unique_fd.h"
#include "serial/serial_types.h"

class QObject;

namespace bw {

class SerialTransport;

class EventThread {
  public:
    // deliver runs on context's thread.
    EventThread(QObject* context, std::function<void(const PortEvents&)> deliver);
    ~EventThread();
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    // Starts waiting on the transport's descriptor. False with errno in *error when the wait
    // cannot be set up.
    bool start(SerialTransport& transport, int* error);
    // Releases the thread (also from inside a handler it is waiting for) and joins it.
    void stop();
    bool running() const { return thread_.joinable(); }

  private:
    // What the thread and the queued hand-overs share; a hand-over that runs after stop() finds
    // `stopping` set and does nothing.
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        bool stopping = false;
        std::uint64_t delivered = 0;
    };

    void run(SerialTransport* transport, std::shared_ptr<Shared> shared);
    void handOver(const PortEvents& events, const std::shared_ptr<Shared>& shared,
                  std::uint64_t seq);

    QObject* context_;
    std::function<void(const PortEvents&)> deliver_;
    std::shared_ptr<Shared> shared_;
    SerialTransport* transport_ = nullptr;
    UniqueFd epollFd_;
    UniqueFd wakeFd_;
    std::thread thread_;
};

} // namespace bw
