// The RFC 2217 client's input: a server on loopback agrees to the COM-PORT option and then sends
// arbitrary bytes. The client must hand on exactly the user data the stream carries, answer only
// with well-formed negotiations, and report the hang-up.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "serial/rfc2217_transport.h"
#include "telnet/telnet_codec.h"

namespace {

using namespace bw;
using namespace bw::telnet;

// One listening socket for the whole run.
class Listener {
  public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        BW_FUZZ_CHECK(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        BW_FUZZ_CHECK(::listen(fd_, 4) == 0);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int fd() const { return fd_; }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// The server's side of one session: agree, wait until the client has set the line up (its last
// setup command is SET-LINESTATE-MASK), send the input, stop sending, and take all the client
// says until it closes.
Bytes Serve(int listenFd, const Bytes& stream) {
    const int fd = ::accept(listenFd, nullptr, nullptr);
    if (fd < 0) return {};
    const Bytes agree = Negotiation(kDO, kOptComPort);
    ::send(fd, agree.data(), agree.size(), MSG_NOSIGNAL);
    Bytes fromClient;
    Decoder decoder;
    std::vector<Item> items;
    bool setUp = false;
    std::uint8_t buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        fromClient.insert(fromClient.end(), buf, buf + n);
        if (setUp) continue;
        decoder.feed(buf, static_cast<std::size_t>(n), items);
        for (const Item& item : items)
            if (item.kind == Item::Kind::Subnegotiation && item.option == kOptComPort &&
                !item.bytes.empty() &&
                item.bytes[0] == static_cast<std::uint8_t>(ComPortCmd::SetLinestateMask))
                setUp = true;
        if (setUp) {
            ::send(fd, stream.data(), stream.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
        }
    }
    ::close(fd);
    return fromClient;
}

Bytes DataOf(const Bytes& stream) {
    Decoder d;
    std::vector<Item> items;
    d.feed(stream.data(), stream.size(), items);
    Bytes data;
    for (const Item& item : items)
        if (item.kind == Item::Kind::Data)
            data.insert(data.end(), item.bytes.begin(), item.bytes.end());
    return data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    static Listener listener;
    const Bytes stream(input, input + size);
    Bytes fromClient;
    std::thread server([&] { fromClient = Serve(listener.fd(), stream); });

    Bytes received;
    {
        Rfc2217Transport client("127.0.0.1", listener.port());
        LineSettings settings;
        settings.baudrate = 19200;
        settings.dataBits = d8bit;
        settings.timeoutMs = 2000;
        const int opened = client.open(settings);
        BW_FUZZ_CHECK(opened == 0);
        {
            for (int rounds = 0; rounds < 10000; ++rounds) {
                pollfd p{client.eventFd(), POLLIN, 0};
                if (::poll(&p, 1, 2000) <= 0) break;
                const PortEvents ev = client.service(POLLIN);
                std::uint8_t buf[4096];
                std::size_t got = 0;
                do {
                    BW_FUZZ_CHECK(client.read(buf, sizeof buf, &got) == 0);
                    received.insert(received.end(), buf, buf + got);
                } while (got > 0);
                if (ev.error != 0) break;
            }
            // The client passes on exactly the data the stream carries.
            BW_FUZZ_CHECK(received == DataOf(stream));
        }
    }
    server.join();

    // Everything the client said decodes as negotiations and COM-PORT commands; no data.
    Decoder d;
    std::vector<Item> items;
    d.feed(fromClient.data(), fromClient.size(), items);
    for (const Item& item : items) {
        BW_FUZZ_CHECK(item.kind == Item::Kind::Negotiation ||
                      item.kind == Item::Kind::Subnegotiation);
        if (item.kind == Item::Kind::Subnegotiation) BW_FUZZ_CHECK(item.option == kOptComPort);
    }
    return 0;
}
