#include "cli/interrupt_watch.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace bw::cli {

namespace {

// The write end of the one watch that is installed; only the handler reads it. A process runs
// one device command, so one watch at a time is all there is.
volatile std::sig_atomic_t g_wakeFd = -1;

void OnSignal(int signal) {
    const int saved = errno;
    const int fd = g_wakeFd;
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    // The next one of this signal takes its default action.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signal, &dfl, nullptr);
    errno = saved;
}

} // namespace

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt)
    : onInterrupt_(std::move(onInterrupt)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return; // without the pipe Ctrl-C keeps its default action
    }
    g_wakeFd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, &oldInt_);
    ::sigaction(SIGTERM, &sa, &oldTerm_);
}

InterruptWatch::~InterruptWatch() {
    if (pipe_[0] < 0) return;
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    g_wakeFd = -1;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void InterruptWatch::Drain() {
    char buf[16];
    while (::read(pipe_[0], buf, sizeof buf) > 0) {
    }
    if (interrupted_) return;
    interrupted_ = true;
    if (onInterrupt_) onInterrupt_();
}

} // namespace bw::cli
