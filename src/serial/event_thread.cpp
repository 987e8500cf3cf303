#include "serial/event_thread.h"

#include <QMetaObject>
#include <QObject>
#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "serial/transport.h"

namespace bw {

EventThread::EventThread(QObject* context, std::function<void(const PortEvents&)> deliver)
    : context_(context), deliver_(std::move(deliver)) {}

EventThread::~EventThread() {
    stop();
}

bool EventThread::start(SerialTransport& transport, int* error) {
    stop();
    *error = 0;
    const int fd = transport.eventFd();
    epollFd_.reset(epoll_create1(EPOLL_CLOEXEC));
    wakeFd_.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!epollFd_.valid() || !wakeFd_.valid()) {
        *error = errno;
        stop();
        return false;
    }
    // Edge-triggered on the port: one wake-up per arrival of data, as the handler may leave
    // bytes in the queue without being called again for them.
    epoll_event pe{};
    pe.events = EPOLLIN | EPOLLET;
    pe.data.fd = fd;
    epoll_event we{};
    we.events = EPOLLIN;
    we.data.fd = wakeFd_.get();
    if (epoll_ctl(epollFd_.get(), EPOLL_CTL_ADD, fd, &pe) != 0 ||
        epoll_ctl(epollFd_.get(), EPOLL_CTL_ADD, wakeFd_.get(), &we) != 0) {
        *error = errno;
        stop();
        return false;
    }
    shared_ = std::make_shared<Shared>();
    transport_ = &transport;
    const int wake = wakeFd_.get();
    transport.setWaker([wake] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
    });
    thread_ = std::thread(&EventThread::run, this, &transport, shared_);
    return true;
}

void EventThread::stop() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->stopping = true;
        }
        shared_->cv.notify_all();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_.get(), &one, sizeof one);
        thread_.join();
    }
    if (transport_ != nullptr) transport_->setWaker(nullptr);
    transport_ = nullptr;
    shared_.reset();
    epollFd_.reset();
    wakeFd_.reset();
}

void EventThread::run(SerialTransport* transport, std::shared_ptr<Shared> shared) {
    const int portFd = transport->eventFd();
    bool watching = true;
    std::uint64_t seq = 0;
    for (;;) {
        epoll_event events[2];
        const int n =
            epoll_wait(epollFd_.get(), events, 2, watching ? transport->serviceTimeoutMs() : -1);
        if (n < 0 && errno != EINTR) return;
        std::uint32_t readiness = 0;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == wakeFd_.get()) {
                // stop(), or a write that wants the time-out looked at again.
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t r = ::read(wakeFd_.get(), &count, sizeof count);
            }
            if (events[i].data.fd == portFd) readiness |= events[i].events;
        }
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->stopping) return;
        }
        if (!watching) continue;
        if (n > 0 && readiness == 0) continue; // only woken: wait again with the new time-out
        const PortEvents ev = transport->service(readiness);
        if (ev.error != 0) {
            // The device or the connection is gone: report it once, then wait only for stop().
            epoll_ctl(epollFd_.get(), EPOLL_CTL_DEL, portFd, nullptr);
            watching = false;
        }
        if (ev.any()) handOver(ev, shared, ++seq);
    }
}

void EventThread::handOver(const PortEvents& events, const std::shared_ptr<Shared>& shared,
                           std::uint64_t seq) {
    auto deliver = deliver_;
    QMetaObject::invokeMethod(
        context_,
        [shared, deliver, events, seq] {
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                if (shared->stopping) return;
            }
            deliver(events);
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->delivered = seq;
            }
            shared->cv.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->cv.wait(lock, [&] { return shared->stopping || shared->delivered >= seq; });
}

} // namespace bw
