#include "serial/rfc2217_transport.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace bw {

using namespace telnet;

namespace {

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

ComParity ParityValue(eParity p) {
    switch (p) {
    case paNone:
        return ComParity::None;
    case PaOdd:
        return ComParity::Odd;
    case paEven:
        return ComParity::Even;
    case paMark:
        return ComParity::Mark;
    case paSpace:
        return ComParity::Space;
    }
    return ComParity::None;
}

} // namespace

Rfc2217Transport::Rfc2217Transport(std::string host, int tcpPort)
    : host_(std::move(host)), tcpPort_(tcpPort),
      // We offer BINARY and SGA ourselves and speak COM-PORT as its client; we want BINARY and
      // SGA from the server too, and refuse its ECHO.
      policy_({kOptBinary, kOptSga, kOptComPort}, {kOptBinary, kOptSga}) {}

Rfc2217Transport::~Rfc2217Transport() {
    close();
}

int Rfc2217Transport::connectToServer(std::uint32_t timeoutMs, int* connected) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(tcpPort_);
    if (getaddrinfo(host_.c_str(), service.c_str(), &hints, &list) != 0) return kErrUnknownHost;
    int err = ECONNREFUSED;
    for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
        const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            err = errno;
            continue;
        }
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
            err = errno;
            ::close(fd);
            continue;
        }
        pollfd p[2] = {{fd, POLLOUT, 0}, {cancelFd(), POLLIN, 0}};
        int n = 0;
        do
            n = poll(p, 2, static_cast<int>(timeoutMs));
        while (n < 0 && errno == EINTR);
        if (n > 0 && p[1].revents != 0) {
            ::close(fd);
            err = ECANCELED;
            break;
        }
        int soError = n == 0 ? ETIMEDOUT : 0;
        socklen_t len = sizeof soError;
        if (n > 0) getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        if (n < 0) soError = errno;
        if (soError != 0) {
            err = soError;
            ::close(fd);
            continue;
        }
        // Every byte of the protocol is a turn-around: never hold one back.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        *connected = fd;
        err = 0;
        break;
    }
    freeaddrinfo(list);
    return err;
}

namespace {

Bytes SetupCommands(const LineSettings& s, bool wantTxEmpty) {
    Bytes setup;
    auto add = [&setup](const Bytes& b) { setup.insert(setup.end(), b.begin(), b.end()); };
    add(SetBaudrate(static_cast<std::uint32_t>(s.baudrate)));
    switch (s.dataBits) {
    case d7bit:
        add(SetDatasize(7));
        break;
    case d8bit:
        add(SetDatasize(8));
        break;
    }
    add(SetParity(ParityValue(s.parity)));
    switch (s.stopBits) {
    case st1bit:
        add(SetStopsize(ComStopSize::One));
        break;
    case st2bit:
        add(SetStopsize(ComStopSize::Two));
        break;
    }
    switch (s.flowMode) {
    case fcNone:
        add(SetControl(ComControl::FlowNone));
        add(SetControl(ComControl::InboundFlowNone));
        break;
    case fcRTS_CTS:
        add(SetControl(ComControl::FlowHardware));
        add(SetControl(ComControl::InboundFlowHardware));
        break;
    case fcDTR_DSR:
        add(SetControl(ComControl::FlowDsr));
        add(SetControl(ComControl::InboundFlowDtr));
        break;
    case fcXON_XOF:
        add(SetControl(ComControl::FlowXonXoff));
        add(SetControl(ComControl::InboundFlowXonXoff));
        break;
    }
    add(SetModemstateMask(kModemCts | kModemDsr | kModemCd | kModemDeltaCts | kModemDeltaDsr |
                          kModemDeltaCd | kModemRingTrailingEdge));
    add(SetLinestateMask(kLineBreak | (wantTxEmpty ? kLineTxShiftEmpty : 0)));
    return setup;
}

UniqueFd NewEventFd() {
    return UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
}

void Signal(const UniqueFd& fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd.get(), &one, sizeof one);
}

} // namespace

int Rfc2217Transport::open(const LineSettings& s) {
    close();
    timeoutMs_ = s.timeoutMs;
    opened_ = NewEventFd();
    cancel_ = NewEventFd();
    if (!opened_.valid() || !cancel_.valid()) {
        const int err = errno;
        opened_.reset();
        cancel_.reset();
        return err;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connecting_ = true;
    }
    opener_ = std::thread(&Rfc2217Transport::openInBackground, this, s, wantTxEmpty_);
    return 0;
}

void Rfc2217Transport::openInBackground(LineSettings s, bool wantTxEmpty) {
    int fd = -1;
    int err = connectToServer(std::min<std::uint32_t>(s.timeoutMs, kHandshakeMs), &fd);
    if (err == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        sock_ = fd;
    }
    if (err == 0) err = handshake();
    if (err == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The line's settings first, then what was sent while the opening ran, in its order.
        Bytes wire = SetupCommands(s, wantTxEmpty);
        wire.insert(wire.end(), heldWire_.begin(), heldWire_.end());
        heldWire_.clear();
        connecting_ = false;
        err = wireLocked(wire);
    }
    if (err != 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sock_ >= 0) ::close(sock_);
        sock_ = -1;
    }
    openResult_ = err;
    Signal(opened_);
}

std::string Rfc2217Transport::name() const {
    const bool v6 = host_.find(':') != std::string::npos;
    return "rfc2217://" + (v6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(tcpPort_);
}

std::string Rfc2217Transport::appliedSettings() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ackBaud_ == 0 || ackDataSize_ == 0 || ackParity_ == 0 || ackStopSize_ == 0) return {};
    // Values of SET-PARITY: 1 none, 2 odd, 3 even, 4 mark, 5 space; of SET-STOPSIZE: 1, 2, 3 (1.5).
    static constexpr char kParity[] = "?NOEMS";
    const char parity = ackParity_ < sizeof kParity - 1 ? kParity[ackParity_] : '?';
    const std::string stop = ackStopSize_ == 3 ? "1.5" : std::to_string(ackStopSize_);
    return std::to_string(ackBaud_) + " " + std::to_string(ackDataSize_) + parity + stop +
           " (acknowledged by the server)";
}

int Rfc2217Transport::finishOpen() {
    if (!opening()) return fd_ >= 0 ? 0 : EBADF;
    opener_.join();
    opened_.reset();
    cancel_.reset();
    if (openResult_ != 0) {
        reset();
        return openResult_;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    fd_ = sock_;
    return 0;
}

int Rfc2217Transport::handshake() {
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fd = sock_;
        Bytes hello;
        for (const auto& [verb, option] :
             {std::pair{kWILL, kOptBinary}, std::pair{kDO, kOptBinary}, std::pair{kWILL, kOptSga},
              std::pair{kDO, kOptSga}, std::pair{kWILL, kOptComPort}}) {
            const Bytes b = Negotiation(verb, option);
            hello.insert(hello.end(), b.begin(), b.end());
            policy_.requested(verb, option);
        }
        if (const int err = sendLocked(hello, kHandshakeMs); err != 0) return err;
    }
    const long long deadline = NowMs() + kHandshakeMs;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (comPortAgreed_) return 0;
            if (comPortRefused_) return EPROTONOSUPPORT;
        }
        const long long left = deadline - NowMs();
        if (left <= 0) return ETIMEDOUT;
        // The lock is not held while waiting: the owner keeps sending (held) meanwhile.
        pollfd p[2] = {{fd, POLLIN, 0}, {cancelFd(), POLLIN, 0}};
        if (poll(p, 2, static_cast<int>(left)) < 0 && errno != EINTR) return errno;
        if (p[1].revents != 0) return ECANCELED;
        std::lock_guard<std::mutex> lock(mutex_);
        const PortEvents ev = receiveLocked();
        if (ev.error != 0) return ev.error;
    }
}

void Rfc2217Transport::close() {
    if (opening()) {
        // Not waited for: the opener gives up where it waits (a name lookup that is under way
        // still ends first). A connection it made all the same is ended like any other.
        Signal(cancel_);
        opener_.join();
        opened_.reset();
        cancel_.reset();
        std::lock_guard<std::mutex> lock(mutex_);
        fd_ = sock_;
    }
    if (fd_ >= 0) {
        {
            // What still waits (the lines lowered on closing) goes out first, within the close
            // wait.
            std::lock_guard<std::mutex> lock(mutex_);
            const Bytes rest = std::move(outWire_);
            outWire_.clear();
            sendLocked(rest, kCloseWaitMs);
        }
        // Let the server finish the session before we return: a server that serves one client
        // at a time (ser2net) would otherwise turn away the next opening while it still tears
        // this down.
        if (shutdown(fd_, SHUT_WR) == 0) {
            const long long deadline = NowMs() + kCloseWaitMs;
            for (long long left = kCloseWaitMs; left > 0; left = deadline - NowMs()) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
                std::uint8_t buf[512];
                const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
            }
        }
    }
    reset();
}

void Rfc2217Transport::reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::lock_guard<std::mutex> lock(mutex_);
    sock_ = -1;
    connecting_ = false;
    heldWire_.clear();
    rxQueue_.clear();
    outWire_.clear();
    decoder_.reset();
    policy_ = OptionPolicy({kOptBinary, kOptSga, kOptComPort}, {kOptBinary, kOptSga});
    comPortRefused_ = false;
    comPortAgreed_ = false;
    modemState_ = 0;
    rxUnreported_ = false;
    heldError_ = 0;
}

int Rfc2217Transport::sendLocked(const Bytes& bytes, std::uint32_t timeoutMs) {
    if (sock_ < 0) return EBADF;
    const long long deadline = NowMs() + timeoutMs;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(sock_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) return errno;
        const long long left = deadline - NowMs();
        if (left <= 0) return ETIMEDOUT;
        pollfd p{sock_, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return errno;
    }
    return 0;
}

int Rfc2217Transport::queueLocked(const Bytes& bytes) {
    if (connecting_) {
        heldWire_.insert(heldWire_.end(), bytes.begin(), bytes.end());
        return 0;
    }
    return wireLocked(bytes);
}

int Rfc2217Transport::wireLocked(const Bytes& bytes) {
    if (sock_ < 0) return EBADF;
    outWire_.insert(outWire_.end(), bytes.begin(), bytes.end());
    return flushLocked();
}

int Rfc2217Transport::flushLocked() {
    if (sock_ < 0) return connecting_ ? 0 : EBADF;
    std::size_t done = 0;
    int err = 0;
    while (done < outWire_.size()) {
        const ssize_t n =
            ::send(sock_, outWire_.data() + done, outWire_.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) err = errno;
        break; // EAGAIN: the rest waits until the socket has room
    }
    if (err != 0) {
        outWire_.clear();
        return err;
    }
    outWire_.erase(outWire_.begin(), outWire_.begin() + static_cast<std::ptrdiff_t>(done));
    return 0;
}

int Rfc2217Transport::sendCommand(const Bytes& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    return queueLocked(bytes);
}

int Rfc2217Transport::write(const std::uint8_t* data, std::size_t size) {
    const Bytes wire = Escape(data, size);
    std::lock_guard<std::mutex> lock(mutex_);
    return queueLocked(wire);
}

int Rfc2217Transport::flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    return flushLocked();
}

std::size_t Rfc2217Transport::queued() {
    std::lock_guard<std::mutex> lock(mutex_);
    return outWire_.size() + heldWire_.size();
}

int Rfc2217Transport::read(std::uint8_t* data, std::size_t max, std::size_t* got) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t n = 0;
    while (n < max && !rxQueue_.empty()) {
        data[n++] = rxQueue_.front();
        rxQueue_.pop_front();
    }
    *got = n;
    return fd_ < 0 && !opening() ? EBADF : 0;
}

int Rfc2217Transport::setLine(ModemLine line, bool on) {
    switch (line) {
    case ModemLine::Rts:
        return sendCommand(SetControl(on ? ComControl::RtsOn : ComControl::RtsOff));
    case ModemLine::Dtr:
        return sendCommand(SetControl(on ? ComControl::DtrOn : ComControl::DtrOff));
    }
    return 0;
}

int Rfc2217Transport::purge(bool rx, bool tx) {
    if (!rx && !tx) return 0;
    if (rx) {
        std::lock_guard<std::mutex> lock(mutex_);
        rxQueue_.clear();
    }
    // What waits here stays: it may end in the middle of a telnet sequence, and the server must
    // see every sequence whole.
    return sendCommand(PurgeData(rx && tx ? ComPurge::Both
                                 : rx     ? ComPurge::Receive
                                          : ComPurge::Transmit));
}

int Rfc2217Transport::rxWaiting(int* count) {
    std::lock_guard<std::mutex> lock(mutex_);
    *count = static_cast<int>(rxQueue_.size());
    return fd_ < 0 && !opening() ? EBADF : 0;
}

int Rfc2217Transport::txWaiting(int* count) {
    *count = 0;
    if (fd_ < 0 && !opening()) return EBADF;
    if (fd_ >= 0 && ioctl(fd_, TIOCOUTQ, count) != 0) return errno;
    std::lock_guard<std::mutex> lock(mutex_);
    *count += static_cast<int>(outWire_.size() + heldWire_.size());
    return 0;
}

PortEvents Rfc2217Transport::service(std::uint32_t /*readiness*/) {
    std::lock_guard<std::mutex> lock(mutex_);
    PortEvents ev = receiveLocked();
    if (heldError_ != 0) {
        // The socket keeps reporting its end; the first cause is the one to tell.
        ev.error = heldError_;
        heldError_ = 0;
    } else if (ev.error != 0 && rxUnreported_) {
        heldError_ = ev.error;
        ev.error = 0;
    }
    ev.rxChar = rxUnreported_;
    rxUnreported_ = false;
    return ev;
}

int Rfc2217Transport::serviceTimeoutMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return rxUnreported_ || heldError_ != 0 ? 0 : -1;
}

PortEvents Rfc2217Transport::receiveLocked() {
    PortEvents ev;
    std::vector<Item> items;
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::recv(sock_, buf, sizeof buf, 0);
        if (n > 0) {
            decoder_.feed(buf, static_cast<std::size_t>(n), items);
            continue;
        }
        if (n == 0)
            ev.error = ECONNRESET; // the server hung up
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN)
            ev.error = errno;
        break;
    }
    Bytes replies;
    for (const Item& item : items) {
        switch (item.kind) {
        case Item::Kind::Data: {
            const std::size_t room = kMaxQueued - std::min(kMaxQueued, rxQueue_.size());
            const std::size_t take = std::min(room, item.bytes.size());
            rxQueue_.insert(rxQueue_.end(), item.bytes.begin(), item.bytes.begin() + take);
            if (take > 0) rxUnreported_ = true;
            break;
        }
        case Item::Kind::Negotiation: {
            if (item.option == kOptComPort && item.verb == kDONT) comPortRefused_ = true;
            if (item.option == kOptComPort && item.verb == kDO) comPortAgreed_ = true;
            const Bytes reply = policy_.answer(item.verb, item.option);
            replies.insert(replies.end(), reply.begin(), reply.end());
            break;
        }
        case Item::Kind::Subnegotiation: {
            if (item.option != kOptComPort) break;
            const auto msg = ParseComPort(item.bytes);
            if (!msg || msg->value.empty()) break;
            const std::uint8_t v = msg->value[0];
            if (msg->code == kServerOffset + static_cast<std::uint8_t>(ComPortCmd::SetBaudrate) &&
                BaudrateValue(msg->value)) {
                ackBaud_ = *BaudrateValue(msg->value);
            } else if (msg->code ==
                       kServerOffset + static_cast<std::uint8_t>(ComPortCmd::SetDatasize)) {
                ackDataSize_ = v;
            } else if (msg->code ==
                       kServerOffset + static_cast<std::uint8_t>(ComPortCmd::SetParity)) {
                ackParity_ = v;
            } else if (msg->code ==
                       kServerOffset + static_cast<std::uint8_t>(ComPortCmd::SetStopsize)) {
                ackStopSize_ = v;
            } else if (msg->code ==
                kServerOffset + static_cast<std::uint8_t>(ComPortCmd::NotifyModemstate)) {
                const auto changed = [&](std::uint8_t bit, std::uint8_t delta) {
                    return ((v ^ modemState_) & bit) != 0 || (v & delta) != 0;
                };
                ev.ctsChanged = changed(kModemCts, kModemDeltaCts);
                ev.ctsOn = (v & kModemCts) != 0;
                ev.dsrChanged = changed(kModemDsr, kModemDeltaDsr);
                ev.dsrOn = (v & kModemDsr) != 0;
                ev.rlsdChanged = changed(kModemCd, kModemDeltaCd);
                ev.rlsdOn = (v & kModemCd) != 0;
                ev.ring = (v & kModemRingTrailingEdge) != 0;
                modemState_ = v;
            } else if (msg->code ==
                       kServerOffset + static_cast<std::uint8_t>(ComPortCmd::NotifyLinestate)) {
                ev.breakSeen = (v & kLineBreak) != 0;
                ev.txEmpty = wantTxEmpty_ && (v & kLineTxShiftEmpty) != 0;
            }
            break;
        }
        case Item::Kind::Command:
            break;
        }
    }
    if (!replies.empty()) {
        if (const int err = wireLocked(replies); err != 0 && ev.error == 0) ev.error = err;
    }
    return ev;
}

} // namespace bw
