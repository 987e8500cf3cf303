// The RFC 2217 client's input: a server that agrees to the COM-PORT option and then sends
// arbitrary bytes and hangs up. The client must hand on exactly the user data the stream carries,
// tell that data in a wake-up before the hang-up, answer only with well-formed negotiations, and
// report the hang-up.
//
// The server is the other end of a socket pair, written to before the client reads, so every run
// sees the same bytes in the same reads: nothing waits on a clock.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "serial/rfc2217_transport.h"
#include "telnet/telnet_codec.h"

namespace {

using namespace bw;
using namespace bw::telnet;

// A client whose connection is one end of a socket pair; the rig keeps the other end.
class PairedClient : public Rfc2217Transport {
  public:
    explicit PairedClient(int clientEnd) : Rfc2217Transport("paired", 0), clientEnd_(clientEnd) {}

  protected:
    int connectToServer(std::uint32_t, int* fd) override {
        *fd = clientEnd_;
        return 0;
    }

  private:
    int clientEnd_;
};

void SendAll(int fd, const Bytes& bytes) {
    if (bytes.empty()) return;
    ssize_t n;
    do n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    BW_FUZZ_CHECK(n == static_cast<ssize_t>(bytes.size()));
}

Bytes ReceiveAll(int fd) {
    Bytes all;
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        all.insert(all.end(), buf, buf + n);
    }
    return all;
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

// One wake-up of the event thread: what the client reports, and the data it hands on.
PortEvents Wake(Rfc2217Transport& client, Bytes& received) {
    const PortEvents ev = client.service(POLLIN);
    std::uint8_t buf[4096];
    std::size_t got = 0;
    std::size_t taken = 0;
    do {
        BW_FUZZ_CHECK(client.read(buf, sizeof buf, &got) == 0);
        received.insert(received.end(), buf, buf + got);
        taken += got;
    } while (got > 0);
    // Data is told in the wake-up that queued it, never together with an error.
    BW_FUZZ_CHECK(ev.rxChar == (taken > 0));
    BW_FUZZ_CHECK(!(ev.rxChar && ev.error != 0));
    return ev;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    const Bytes stream(input, input + size);
    int ends[2];
    BW_FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) == 0);
    const int server = ends[1];
    SendAll(server, Negotiation(kDO, kOptComPort));

    Bytes received;
    {
        PairedClient client(ends[0]); // the client owns its end from here on
        LineSettings settings;
        settings.baudrate = 19200;
        settings.dataBits = d8bit;
        BW_FUZZ_CHECK(client.open(settings) == 0);
        // The opening runs on its own thread; the server's agreement is already there.
        pollfd opened{client.openFd(), POLLIN, 0};
        BW_FUZZ_CHECK(fuzz::PollRetrying(&opened, 1, 5000) == 1);
        BW_FUZZ_CHECK(client.finishOpen() == 0);
        BW_FUZZ_CHECK(client.serviceTimeoutMs() == -1);

        // The stream in two parts: one the client reads while the line is up, one that ends with
        // the hang-up, so the end of stream may come alone or right behind data.
        const std::size_t half = stream.size() / 2;
        SendAll(server, Bytes(stream.begin(), stream.begin() + static_cast<long>(half)));
        PortEvents ev = Wake(client, received);
        BW_FUZZ_CHECK(ev.error == 0);
        SendAll(server, Bytes(stream.begin() + static_cast<long>(half), stream.end()));
        ::shutdown(server, SHUT_WR);
        ev = Wake(client, received);
        if (ev.error == 0) {
            // Data came right before the hang-up: the hang-up follows at once, in the next wake-up.
            BW_FUZZ_CHECK(ev.rxChar);
            BW_FUZZ_CHECK(client.serviceTimeoutMs() == 0);
            ev = Wake(client, received);
        }
        BW_FUZZ_CHECK(ev.error != 0);
        // The client passes on exactly the data the stream carries.
        BW_FUZZ_CHECK(received == DataOf(stream));
    }

    // Everything the client said decodes as negotiations and COM-PORT commands; no data.
    const Bytes fromClient = ReceiveAll(server);
    ::close(server);
    Decoder d;
    std::vector<Item> items;
    d.feed(fromClient.data(), fromClient.size(), items);
    bool setUp = false;
    for (const Item& item : items) {
        BW_FUZZ_CHECK(item.kind == Item::Kind::Negotiation ||
                      item.kind == Item::Kind::Subnegotiation);
        if (item.kind != Item::Kind::Subnegotiation) continue;
        BW_FUZZ_CHECK(item.option == kOptComPort);
        setUp = setUp || (!item.bytes.empty() &&
                          item.bytes[0] == static_cast<std::uint8_t>(ComPortCmd::SetLinestateMask));
    }
    BW_FUZZ_CHECK(setUp);
    return 0;
}
