// TSerial on the stand-in board inside the program: each chunk the board sends is one receive
// wake-up on the event loop, and DTR is the board's reset line.

#include "runtime/standin_transport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "runtime/serial_link_port.h"
#include "serial/serial_test_support.h"
#include "serial/tserial.h"

namespace bw {
namespace {

class TSerialSim : public testing::Test {
  protected:
    TSerialSim() : serial(&prompter) {
        test::EnsureApp();
        // The board's own line: anything else and it neither hears nor is heard.
        serial.SetBaudrate(19200);
        serial.SetDataBits(d8bit);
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
        serial.SetTransportFactory([options](const TSerial::PortRequest&) {
            return std::make_unique<StandInTransport>(options);
        });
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

    test::ScriptedPrompter prompter{test::Unscripted::Ok};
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
    test::DrainPostedEvents();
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
    test::DrainPostedEvents();
    EXPECT_TRUE(events.empty());
    open();
    ASSERT_TRUE(test::WaitUntil([&] { return received() == std::string("B\x01", 2); }));
}

TEST_F(TSerialSim, TheBoardAnswersOnlyAHostLineAt19200_8N1) {
    const struct {
        const char* line;
        int baud;
        eDataBits bits;
        eParity parity;
        eStopBits stop;
        bool answers;
    } cases[] = {
        {"19200 8N1", 19200, d8bit, paNone, st1bit, true},
        {"9600 8N1", 9600, d8bit, paNone, st1bit, false},
        {"19200 7N1", 19200, d7bit, paNone, st1bit, false},
        {"19200 8E1", 19200, d8bit, paEven, st1bit, false},
        {"19200 8N2", 19200, d8bit, paNone, st2bit, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        events.clear();
        serial.SetActive(false);
        serial.SetBaudrate(c.baud);
        serial.SetDataBits(c.bits);
        serial.SetParity(c.parity);
        serial.SetStopBits(c.stop);
        useSim({});
        open(); // a Birch-A starts, and announces itself, as the port opens
        if (c.answers) {
            ASSERT_TRUE(test::WaitUntil([&] { return received().size() >= 2; }));
            EXPECT_EQ(received(), std::string("B\x01", 2));
        } else {
            test::DrainPostedEvents();
            EXPECT_EQ(received(), "");
        }
    }
}

TEST(SerialLinkPortLine, TheProgramsPortIsSetTo19200_8N1) {
    TSerial serial;
    SerialLinkPort port(serial);
    EXPECT_EQ(serial.Baudrate(), 19200);
    EXPECT_EQ(serial.DataBits(), d8bit);
    EXPECT_EQ(serial.Parity(), paNone);
    EXPECT_EQ(serial.StopBits(), st1bit);
}

} // namespace
} // namespace bw
