// TSerial on the stand-in board inside the program: each chunk the board sends is one receive
// wake-up on the event loop, and DTR is the board's reset line.

#include "runtime/standin_transport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "serial/serial_test_support.h"
#include "serial/tserial.h"

namespace bw {
namespace {

class TSerialSim : public testing::Test {
  protected:
    TSerialSim() : serial(&prompter) {
        test::App();
        serial.SetNotifyErrors(neEvent);
        serial.OnError = [this](TSerial& s) { errors.push_back(s.ErrorCode()); };
        serial.OnRxData = [this](TSerial& s) {
            std::string chunk;
            std::uint8_t b;
            while (s.ReadByte(b) == 1)
                chunk += static_cast<char>(b);
            events.push_back(chunk);
        };
    }
    void useSim(sim::BoardOptions options) {
        serial.SetTransportFactory(
            [options](int) { return std::make_unique<StandInTransport>(options); });
    }
    void open() {
        serial.SetActive(true);
        ASSERT_TRUE(serial.Active());
    }
    std::string received() const {
        std::string all;
        for (const auto& e : events)
            all += e;
        return all;
    }

    test::RecordingPrompter prompter;
    std::vector<int> errors;
    std::vector<std::string> events;
    TSerial serial;
};

TEST_F(TSerialSim, PortsConfLeadsToTheBoardWhichAnnouncesAfterItsReset) {
    char tmpl[] = "/tmp/bw-simconf-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::ofstream(std::string(tmpl) + "/ports.conf") << "# demo\n4 = sim\n";
    serial.SetProgramDir(tmpl);
    sim::BoardOptions options;
    options.boardType = sim::kCedar;
    serial.SetStandInMaker([options] { return std::make_unique<StandInTransport>(options); });
    serial.SetPort(4);
    open();
    std::filesystem::remove_all(tmpl);
    // A Cedar is held in reset by DTR set, as opening leaves it; clearing DTR starts it.
    serial.SetSignal(1, false);
    EXPECT_TRUE(events.empty()); // never inside the call that caused it
    ASSERT_TRUE(test::WaitUntil([&] { return received().size() >= 2; }));
    EXPECT_EQ(received(), std::string("B\x03", 2));
    EXPECT_TRUE(errors.empty());
}

TEST_F(TSerialSim, DtrPulseResetsTheBoard) {
    useSim({}); // Birch-A, positive: DTR cleared holds it in reset
    open();
    ASSERT_TRUE(test::WaitUntil([&] { return received() == std::string("B\x01", 2); }));
    events.clear();
    serial.SetSignal(1, false);
    test::Settle(20);
    EXPECT_TRUE(events.empty());
    serial.SetSignal(1, true);
    ASSERT_TRUE(test::WaitUntil([&] { return received() == std::string("B\x01", 2); }));
}

TEST_F(TSerialSim, SplitRepliesArriveAsSeparateWakeUps) {
    sim::BoardOptions options;
    sim::Fault split;
    split.kind = sim::FaultKind::Split;
    split.count = 1; // pieces of one byte
    options.faults.faults.push_back(split);
    useSim(options);
    open();
    ASSERT_TRUE(test::WaitUntil([&] { return received().size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"B", std::string(1, '\x01')}));
}

TEST_F(TSerialSim, ClosingDropsWhatIsStillOnTheWay) {
    useSim({});
    open();
    serial.SetActive(false);
    test::Settle(20);
    EXPECT_TRUE(events.empty());
    open();
    ASSERT_TRUE(test::WaitUntil([&] { return received() == std::string("B\x01", 2); }));
}

} // namespace
} // namespace bw
