#include "serial/tty_transport.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace bw {

speed_t SpeedCode(int baudrate) {
    switch (baudrate) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0; // no constant: set through termios2
    }
}

TtyTransport::TtyTransport(std::string path) : path_(std::move(path)) {}

TtyTransport::~TtyTransport() {
    close();
}

int TtyTransport::open(const LineSettings& settings) {
    close();
    if (path_.empty()) return ENODEV;
    UniqueFd fd(::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return errno;
    // Not shared: a second program (or a second copy of this one) gets EBUSY.
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? EBUSY : errno;
    ioctl(fd.get(), TIOCEXCL);
    fd_ = std::move(fd);
    const int err = applySettings(settings);
    if (err != 0) {
        close();
        return err;
    }
    // Ask the driver to hand each byte on at once (USB adapters otherwise batch for up to
    // 16 ms); devices that do not know the request are fine as they are.
    serial_struct ss{};
    if (ioctl(fd_.get(), TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd_.get(), TIOCSSERIAL, &ss);
    }
    return 0;
}

void MakeRawTermios(const LineSettings& s, termios& tio) {
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    tio.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
    switch (s.dataBits) {
    case d7bit:
        tio.c_cflag |= CS7;
        break;
    case d8bit:
        tio.c_cflag |= CS8;
        break;
    }
    switch (s.parity) {
    case paNone:
        break;
    case PaOdd:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case paEven:
        tio.c_cflag |= PARENB;
        break;
    case paMark:
        tio.c_cflag |= PARENB | PARODD | CMSPAR;
        break;
    case paSpace:
        tio.c_cflag |= PARENB | CMSPAR;
        break;
    }
    if (s.checkParity) tio.c_iflag |= INPCK;
    switch (s.stopBits) {
    case st1bit:
        break;
    case st2bit:
        tio.c_cflag |= CSTOPB;
        break;
    }
    switch (s.flowMode) {
    case fcNone:
        break;
    case fcRTS_CTS:
        tio.c_cflag |= CRTSCTS;
        break;
    case fcDTR_DSR:
        break; // Linux has no DTR/DSR handshake: the lines stay under SetSignal
    case fcXON_XOF:
        tio.c_iflag |= IXON | IXOFF;
        tio.c_cc[VSTART] = 0x11;
        tio.c_cc[VSTOP] = 0x13;
        break;
    }
    // Reads return at once with what is queued.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (const speed_t code = SpeedCode(s.baudrate); code != 0) {
        cfsetispeed(&tio, code);
        cfsetospeed(&tio, code);
    }
}

int TtyTransport::applySettings(const LineSettings& s) {
    termios tio{};
    if (tcgetattr(fd_.get(), &tio) != 0) return errno;
    MakeRawTermios(s, tio);
    if (tcsetattr(fd_.get(), TCSANOW, &tio) != 0) return errno;
    if (SpeedCode(s.baudrate) == 0) {
        if (const int err = SetCustomBaudrate(fd_.get(), s.baudrate); err != 0) return err;
    }
    baudrate_ = s.baudrate;
    return 0;
}

void TtyTransport::close() {
    if (!fd_.valid()) return;
    // Drop unsent output first: close() would otherwise wait for it to drain.
    tcflush(fd_.get(), TCIOFLUSH);
    fd_.reset();
    txPending_ = false;
    out_.clear();
}

int TtyTransport::write(const std::uint8_t* data, std::size_t size) {
    if (!fd_.valid()) return EBADF;
    out_.insert(out_.end(), data, data + size);
    return flush();
}

int TtyTransport::flush() {
    if (!fd_.valid()) return EBADF;
    std::size_t done = 0;
    int err = 0;
    while (done < out_.size()) {
        const ssize_t n = ::write(fd_.get(), out_.data() + done, out_.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN: the kernel's queue is full (flow control holds it); the rest waits for room.
        if (n < 0 && errno != EAGAIN) err = errno;
        break;
    }
    if (err != 0) {
        out_.clear(); // the device is gone or broken: what waits would never leave
        return err;
    }
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(done));
    // The emptying is watched for only once the kernel holds every byte.
    if (done > 0 && out_.empty() && wantTxEmpty_) {
        txPending_ = true;
        if (waker_) waker_();
    }
    return 0;
}

int TtyTransport::read(std::uint8_t* data, std::size_t max, std::size_t* got) {
    *got = 0;
    if (!fd_.valid()) return EBADF;
    const ssize_t n = ::read(fd_.get(), data, max);
    if (n > 0) {
        *got = static_cast<std::size_t>(n);
        return 0;
    }
    if (n == 0 || errno == EAGAIN || errno == EINTR) return 0;
    return errno;
}

int TtyTransport::setLine(ModemLine line, bool on) {
    if (!fd_.valid()) return EBADF;
    int bits = 0;
    switch (line) {
    case ModemLine::Rts:
        bits = TIOCM_RTS;
        break;
    case ModemLine::Dtr:
        bits = TIOCM_DTR;
        break;
    }
    if (ioctl(fd_.get(), on ? TIOCMBIS : TIOCMBIC, &bits) != 0) {
        // A pseudo-terminal has no modem lines.
        if (errno == ENOTTY || errno == EINVAL) return 0;
        return errno;
    }
    return 0;
}

int TtyTransport::purge(bool rx, bool tx) {
    if (!fd_.valid()) return EBADF;
    const int what = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : tx ? TCOFLUSH : -1;
    if (what < 0) return 0;
    if (tx) out_.clear();
    return tcflush(fd_.get(), what) == 0 ? 0 : errno;
}

std::string TtyTransport::appliedSettings() {
    if (!fd_.valid()) return {};
    const std::string text = ReadBackLineSettings(fd_.get());
    return text.empty() ? text : text + " (read back from the driver)";
}

int TtyTransport::rxWaiting(int* count) {
    *count = 0;
    if (!fd_.valid()) return EBADF;
    return ioctl(fd_.get(), FIONREAD, count) == 0 ? 0 : errno;
}

int TtyTransport::txWaiting(int* count) {
    *count = 0;
    if (!fd_.valid()) return EBADF;
    if (ioctl(fd_.get(), TIOCOUTQ, count) != 0) return errno;
    *count += static_cast<int>(out_.size());
    return 0;
}

PortEvents TtyTransport::service(std::uint32_t readiness) {
    PortEvents ev;
    if (readiness & EPOLLIN) ev.rxChar = true;
    if (readiness & (EPOLLHUP | EPOLLERR)) ev.error = EIO; // device unplugged or peer gone
    if (txPending_) {
        int queued = 0;
        if (ioctl(fd_.get(), TIOCOUTQ, &queued) == 0 && queued == 0) {
            txPending_ = false;
            ev.txEmpty = true;
        }
    }
    return ev;
}

int TtyTransport::serviceTimeoutMs() {
    if (!txPending_) return -1;
    int queued = 0;
    if (ioctl(fd_.get(), TIOCOUTQ, &queued) != 0) return -1;
    // Time for the queued characters to leave at 10 bits each, plus a little.
    return static_cast<int>(queued * 10000LL / (baudrate_ > 0 ? baudrate_ : 9600)) + 1;
}

} // namespace bw
