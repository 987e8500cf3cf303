// The burnwell-boardsim executable: RFC 2217 on loopback and the pseudo-terminal, driven by a
// small raw client.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "board_fixture.h"
#include "support/boardsim_server.h"
#include "support/pty.h"
#include "support/temp_dir.h"
#include "telnet/telnet_codec.h"

namespace bw::sim::test {
namespace {

using namespace std::chrono_literals;
using bw::test::BoardsimServer;
using telnet::kIAC;

const std::string kBoardsim = std::string(BW_BIN_DIR) + "/burnwell-boardsim";

// Reads from fd into data and control until `done` says enough, or a deadline passes.
template <typename Done>
bool ReadUntil(int fd, telnet::Decoder* decoder, Bytes& data, Bytes& control, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        std::uint8_t buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        if (!decoder) {
            data.insert(data.end(), buf, buf + n);
            continue;
        }
        std::vector<telnet::Item> items;
        decoder->feed(buf, static_cast<std::size_t>(n), items);
        for (const auto& item : items) {
            if (item.kind == telnet::Item::Kind::Data) {
                data.insert(data.end(), item.bytes.begin(), item.bytes.end());
            } else if (item.kind == telnet::Item::Kind::Subnegotiation) {
                control.insert(control.end(), item.bytes.begin(), item.bytes.end());
            } else {
                control.push_back(item.verb);
                control.push_back(item.option);
            }
        }
    }
    return true;
}

bool Send(int fd, const Bytes& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

using bw::test::TempDir;

TEST(BoardServer, ServesRfc2217OnLoopback) {
    TempDir dir;
    const std::string dump = dir.file("chip.hex");
    BoardsimServer child(kBoardsim, {"--type", "3", "--dump", dump});
    ASSERT_TRUE(child.running());
    const std::string line = child.firstLine();
    const std::string prefix = "listening on rfc2217://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::stoi(line.substr(prefix.size()));

    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    telnet::Decoder decoder;
    Bytes data, control;
    // The greeting: five negotiations.
    ASSERT_TRUE(ReadUntil(s, &decoder, data, control, [&] { return control.size() >= 10; }));
    EXPECT_EQ(control, B({telnet::kWILL, 0, telnet::kDO, 0, telnet::kWILL, 3, telnet::kDO, 3,
                          telnet::kDO, 44}));
    control.clear();

    // A Cedar board is held in reset by DTR set, and announces itself when DTR clears.
    // The board's line is 19200 8N1, each field set by the client.
    Bytes hello = Cat(telnet::Negotiation(telnet::kWILL, 44), telnet::SetBaudrate(19200));
    hello = Cat(hello, telnet::SetDatasize(8));
    hello = Cat(hello, telnet::SetParity(telnet::ComParity::None));
    hello = Cat(hello, telnet::SetStopsize(telnet::ComStopSize::One));
    hello = Cat(hello, telnet::SetControl(telnet::ComControl::DtrOn));
    ASSERT_TRUE(Send(s, hello));
    ASSERT_TRUE(ReadUntil(s, &decoder, data, control, [&] { return control.size() >= 13; }));
    EXPECT_EQ(control, B({101, 0, 0, 0x4B, 0, 102, 8, 103, 1, 104, 1, 105, 8}));
    EXPECT_TRUE(data.empty());
    control.clear();
    ASSERT_TRUE(Send(s, telnet::SetControl(telnet::ComControl::DtrOff)));
    ASSERT_TRUE(ReadUntil(s, &decoder, data, control,
                          [&] { return data.size() >= 2 && control.size() >= 2; }));
    EXPECT_EQ(data, B({'B', kCedar}));
    EXPECT_EQ(control, B({105, 9}));

    // Bytes both ways, 0xFF doubled on the wire.
    data.clear();
    ASSERT_TRUE(Send(s, B({'P', 2, kIAC, kIAC, 1})));
    ASSERT_TRUE(ReadUntil(s, &decoder, data, control, [&] { return data.size() >= 3; }));
    EXPECT_EQ(data, B({'P', 0xFF, 'Q'}));

    ::close(s);
    EXPECT_EQ(child.stop(), 0);
    EXPECT_TRUE(std::filesystem::exists(dump));
}

TEST(BoardServer, ServesAPseudoTerminal) {
    if (!bw::test::PtyPair().ok()) GTEST_SKIP() << "no pseudo-terminals on this machine";
    BoardsimServer child(kBoardsim, {"--pty", "--type", "4", "--announce-ms", "20"});
    ASSERT_TRUE(child.running());
    const std::string line = child.firstLine();
    const std::string prefix = "listening on pty ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int fd = ::open(line.substr(prefix.size()).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B19200); // the board's line
    ::tcsetattr(fd, TCSANOW, &t);

    Bytes data, control;
    ASSERT_TRUE(ReadUntil(fd, nullptr, data, control, [&] { return data.size() >= 2; }));
    EXPECT_EQ(data, B({'B', kHazel}));
    data.clear();
    ASSERT_TRUE(Send(fd, B({'P', 21})));
    ASSERT_TRUE(ReadUntil(fd, nullptr, data, control, [&] { return data.size() >= 5; }));
    EXPECT_EQ(data, B({'P', 'P', '0', '1', '8'}));
    ::close(fd);
    EXPECT_EQ(child.stop(), 0);
}

} // namespace
} // namespace bw::sim::test
