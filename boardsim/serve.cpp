#include "boardsim/serve.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "boardsim/paced_line.h"
#include "boardsim/rfc2217_session.h"
#include "common/unique_fd.h"

namespace bw::sim {
namespace {

using Clock = std::chrono::steady_clock;

void NonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int Fail(std::ostream& err, const char* what) {
    err << "burnwell-boardsim: " << what << ": " << std::strerror(errno) << "\n";
    return 1;
}

// Writes what the descriptor takes now; the rest stays queued.
void WriteSome(int fd, std::vector<std::uint8_t>& pending, bool socket) {
    while (!pending.empty()) {
        const ssize_t n = socket ? ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL)
                                 : ::write(fd, pending.data(), pending.size());
        if (n <= 0) return;
        pending.erase(pending.begin(), pending.begin() + n);
    }
}

// Calls the board's clock once per tick and says how long has passed since the last call.
class Ticker {
  public:
    explicit Ticker(int tickMs) : tickMs_(tickMs > 0 ? tickMs : 1), last_(Clock::now()) {}
    // Milliseconds since the previous call.
    double elapsed() {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        last_ = now;
        sinceTick_ += ms;
        return ms;
    }
    // Advances the board for every whole tick that has passed.
    void tick(Board& board) {
        while (sinceTick_ >= tickMs_) {
            board.advance(tickMs_);
            sinceTick_ -= tickMs_;
        }
    }
    int timeoutMs() const { return tickMs_; }

  private:
    int tickMs_;
    Clock::time_point last_;
    double sinceTick_ = 0;
};

// Tells whoever runs the stand-in when the host's bytes go unheard because its line is not the
// board's: once for each line it tries, so a host program set to the wrong line is found at once.
class LineNotice {
  public:
    explicit LineNotice(std::ostream& out) : out_(out) {}
    // Bytes arrived from the host at the line the board has now.
    void bytes(const Board& board) {
        if (board.lineMatches() || board.hostLine() == told_) return;
        told_ = board.hostLine();
        out_ << "the host sends at " << LineFormatText(told_) << "; the board hears only "
             << LineFormatText(LineFormat{}) << std::endl;
    }
    void hostLeft() { told_ = LineFormat{}; }

  private:
    std::ostream& out_;
    LineFormat told_; // the board's own line: nothing told yet
};

} // namespace

int ServeRfc2217(Board& board, const ServeOptions& options, std::ostream& out, std::ostream& err,
                 const volatile std::sig_atomic_t& stop) {
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.get() < 0) return Fail(err, "socket");
    const int yes = 1;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(options.port));
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0)
        return Fail(err, "bind");
    if (::listen(listener.get(), 1) < 0) return Fail(err, "listen");
    socklen_t len = sizeof addr;
    ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&addr), &len);
    NonBlocking(listener.get());
    out << "listening on rfc2217://127.0.0.1:" << ntohs(addr.sin_port) << std::endl;

    UniqueFd client;
    std::unique_ptr<Rfc2217Session> session;
    std::vector<std::uint8_t> netOut;
    PacedLine toBoard(options.pace), toHost(options.pace);
    board.setSink([&](const std::uint8_t* d, std::size_t n) {
        if (client.get() < 0) return; // nobody listens on the line
        if (toHost.paced()) {
            toHost.push(d, n);
        } else {
            const auto wire = Rfc2217Session::toClient(d, n);
            netOut.insert(netOut.end(), wire.begin(), wire.end());
        }
    });
    LineNotice notice(out);
    Rfc2217Session::Hooks hooks;
    hooks.data = [&](const std::uint8_t* d, std::size_t n) {
        notice.bytes(board);
        if (toBoard.paced())
            toBoard.push(d, n);
        else
            board.hostBytes(d, n);
    };
    hooks.dtr = [&](bool on) { board.setDtr(on); };
    hooks.rts = [&](bool on) { board.setRts(on); };
    // The line changes in its place in the stream, between the bytes sent before and after it.
    hooks.line = [&] { board.setHostLine(session->line()); };
    hooks.purge = [&](telnet::ComPurge what) {
        if (what == telnet::ComPurge::Receive || what == telnet::ComPurge::Both) toHost.clear();
        if (what == telnet::ComPurge::Transmit || what == telnet::ComPurge::Both) toBoard.clear();
    };
    auto hangUp = [&] {
        client.reset();
        session.reset();
        netOut.clear();
        toBoard.clear();
        toHost.clear();
        board.setDtr(false); // closing a serial port drops DTR
        notice.hostLeft();
    };

    Ticker ticker(options.tickMs);
    while (!stop) {
        const double ms = ticker.elapsed();
        if (const auto in = toBoard.take(ms); !in.empty()) board.hostBytes(in);
        ticker.tick(board);
        if (const auto o = toHost.take(ms); !o.empty()) {
            const auto wire = Rfc2217Session::toClient(o.data(), o.size());
            netOut.insert(netOut.end(), wire.begin(), wire.end());
        }
        if (client.get() >= 0) WriteSome(client.get(), netOut, true);

        pollfd fds[1]{};
        if (client.get() >= 0)
            fds[0] = {client.get(), static_cast<short>(POLLIN | (netOut.empty() ? 0 : POLLOUT)), 0};
        else
            fds[0] = {listener.get(), POLLIN, 0};
        // While the paced line carries bytes, wake often enough to let each one through on
        // time; a 10 ms tick would add up to 10 ms to every turn-around of the protocol.
        const int timeout = (toBoard.queued() || toHost.queued()) ? 1 : ticker.timeoutMs();
        const int ready = ::poll(fds, 1, timeout);
        if (ready <= 0) continue; // timeout, or a signal that may have set stop
        if (client.get() < 0) {
            const int fd = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            client.reset(fd);
            NonBlocking(fd);
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            session = std::make_unique<Rfc2217Session>(hooks);
            board.setHostLine(session->line());
            netOut = session->greeting();
            continue;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            std::uint8_t buf[4096];
            const ssize_t n = ::recv(client.get(), buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                hangUp();
                continue;
            }
            if (n > 0) {
                const auto replies = session->fromClient(buf, static_cast<std::size_t>(n));
                netOut.insert(netOut.end(), replies.begin(), replies.end());
            }
        }
    }
    board.setSink(nullptr);
    return 0;
}

int ServePty(Board& board, const ServeOptions& options, std::ostream& out, std::ostream& err,
             const volatile std::sig_atomic_t& stop) {
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0) return Fail(err, "posix_openpt");
    if (::grantpt(master.get()) < 0 || ::unlockpt(master.get()) < 0) return Fail(err, "grantpt");
    const char* name = ::ptsname(master.get());
    if (!name) return Fail(err, "ptsname");
    const std::string path = name;
    termios raw{};
    if (::tcgetattr(master.get(), &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(master.get(), TCSANOW, &raw);
    }
    // Open and close the terminal once, so that from now on a hang-up on the master means that
    // no host has it open.
    UniqueFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)).reset();
    NonBlocking(master.get());
    const bool holdLevel = board.holdsAtDtr(true);
    board.setDtr(holdLevel);
    out << "listening on pty " << path << std::endl;

    std::vector<std::uint8_t> ptyOut;
    PacedLine toBoard(options.pace), toHost(options.pace);
    bool hostThere = false;
    double sinceOpen = 0;
    board.setSink([&](const std::uint8_t* d, std::size_t n) {
        if (toHost.paced())
            toHost.push(d, n);
        else
            ptyOut.insert(ptyOut.end(), d, d + n);
    });

    LineNotice notice(out);
    // The host's line as the master reads it. A host sets up its port before it pulses reset, so
    // the board's start counts from the host's last change of the line.
    auto watchLine = [&] {
        const LineFormat line = TerminalLine(master.get());
        if (line == board.hostLine()) return false;
        board.setHostLine(line);
        sinceOpen = 0;
        return true;
    };

    Ticker ticker(options.tickMs);
    while (!stop) {
        const double ms = ticker.elapsed();
        // Only a host at the board's line starts it: the board's announcement, sent at another
        // framing, would be lost anyway, and this way a host that sets its line late still hears
        // it.
        if (hostThere && !watchLine() && board.inReset() && board.lineMatches()) {
            sinceOpen += ms;
            if (sinceOpen >= options.ptyAnnounceMs) board.setDtr(!holdLevel);
        }
        if (const auto in = toBoard.take(ms); !in.empty()) board.hostBytes(in);
        ticker.tick(board);
        if (const auto o = toHost.take(ms); !o.empty())
            ptyOut.insert(ptyOut.end(), o.begin(), o.end());
        if (hostThere) WriteSome(master.get(), ptyOut, false);

        pollfd fd{master.get(), static_cast<short>(POLLIN | (ptyOut.empty() ? 0 : POLLOUT)), 0};
        const int ready =
            ::poll(&fd, 1, (toBoard.queued() || toHost.queued()) ? 1 : ticker.timeoutMs());
        if (ready < 0) continue;
        if (fd.revents & POLLHUP) {
            if (hostThere) {
                hostThere = false;
                ptyOut.clear();
                toBoard.clear();
                toHost.clear();
                board.setDtr(holdLevel);
                notice.hostLeft();
            }
            ::poll(nullptr, 0, ticker.timeoutMs()); // a hung-up master polls ready at once
            continue;
        }
        if (!hostThere) {
            hostThere = true;
            sinceOpen = 0;
        }
        if (fd.revents & POLLIN) {
            std::uint8_t buf[4096];
            const ssize_t n = ::read(master.get(), buf, sizeof buf);
            if (n > 0) {
                watchLine(); // the line the bytes came at
                notice.bytes(board);
                if (toBoard.paced())
                    toBoard.push(buf, static_cast<std::size_t>(n));
                else
                    board.hostBytes(buf, static_cast<std::size_t>(n));
            }
        }
    }
    board.setSink(nullptr);
    return 0;
}

} // namespace bw::sim
