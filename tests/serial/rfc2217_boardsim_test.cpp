// TSerial through RFC 2217 to the stand-in board's own server: DTR, the board's reset line,
// travels over the network as it would on a local port.

#include <filesystem>
#include <gtest/gtest.h>

#include "serial/port_address.h"
#include "serial/transport_factory.h"
#include "serial/tserial.h"
#include "serial_test_support.h"

namespace bw {
namespace {

const std::string kBoardsim = std::string(BW_BIN_DIR) + "/burnwell-boardsim";

class Rfc2217Boardsim : public testing::Test {
  protected:
    Rfc2217Boardsim() { test::EnsureApp(); }
    // The stand-in board is built with the tests; without it the test cannot say anything.
    void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kBoardsim)) << kBoardsim; }
    void start(std::vector<std::string> options) {
        server = std::make_unique<test::BoardsimServer>(kBoardsim, std::move(options));
        const auto address = ParsePortAddress(server->address());
        ASSERT_TRUE(address) << "server said '" << server->address() << "'";
        ASSERT_EQ(address->kind, PortAddress::Kind::Rfc2217);
        serial.SetTransportFactory(
            [a = *address](const TSerial::PortRequest&) { return CreateTransport(a); });
        serial.SetNotifyErrors(neEvent);
        serial.OnError = [this](TSerial& s) { errors.push_back(s.ErrorCode()); };
        serial.OnRxData = [this](TSerial& s) {
            std::uint8_t b;
            while (s.ReadByte(b) == 1)
                got += static_cast<char>(b);
        };
        serial.SetBaudrate(19200);
        serial.SetDataBits(d8bit);
        serial.SetCheckParity(false);
    }

    std::unique_ptr<test::BoardsimServer> server;
    TSerial serial;
    std::vector<int> errors;
    std::string got;
};

TEST_F(Rfc2217Boardsim, OpeningStartsTheBoardAndADtrPulseResetsIt) {
    ASSERT_NO_FATAL_FAILURE(start({"--type", "2"})); // Birch-BC, positive polarity: DTR cleared holds it in reset
    serial.SetActive(true);
    ASSERT_TRUE(serial.Active());
    ASSERT_TRUE(test::WaitUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, std::string("B\x02", 2));
    got.clear();
    serial.SetSignal(1, false);
    test::Settle(30);
    EXPECT_EQ(got, "");
    serial.SetSignal(1, true);
    ASSERT_TRUE(test::WaitUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, std::string("B\x02", 2));
    EXPECT_TRUE(errors.empty());
}

TEST_F(Rfc2217Boardsim, ReopeningResetsTheBoardAgain) {
    ASSERT_NO_FATAL_FAILURE(start({"--type", "3"})); // Cedar: DTR set holds it, so the program's pulse is set, then clear
    serial.SetActive(true);
    ASSERT_TRUE(serial.Active());
    serial.SetSignal(1, false);
    ASSERT_TRUE(test::WaitUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, std::string("B\x03", 2));
    got.clear();
    serial.SetRxQueueSize(1024); // closes and opens again: DTR goes low, then high
    ASSERT_TRUE(serial.Active());
    serial.SetSignal(1, false);
    ASSERT_TRUE(test::WaitUntil([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, std::string("B\x03", 2));
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace bw
