// TSerial over a real pseudo-terminal: the settings reach the device, bytes flow both ways, and
// the event thread raises one receive event per wake-up.

#include <gtest/gtest.h>
#include <termios.h>

#include "serial/tserial.h"
#include "serial/tty_transport.h"
#include "serial_test_support.h"

namespace bw {
namespace {

// Drives a TSerial through a TtyTransport on the slave of a pseudo-terminal while the test plays
// the far end on the master. The fixture supplies the transport factory and collects every
// reported error code in errors; a test installs its handlers, calls open() and then exchanges
// bytes with pty.send and pty.receive. Handlers run from the event loop, so their effects have to
// be awaited with WaitUntil. The settings table is used twice: once against MakeRawTermios alone
// and once against what the device reports after an opening.
class TSerialPty : public testing::Test {
  protected:
    TSerialPty() : serial(&prompter) {
        test::EnsureApp();
        // The factory runs when the port opens, so the slave's path is read then, after SetUp has
        // checked the pair.
        serial.SetTransportFactory([this](const TSerial::PortRequest&) {
            return std::make_unique<TtyTransport>(pty.slave());
        });
        serial.SetNotifyErrors(neEvent);
        serial.OnError = [this](TSerial& s) { errors.push_back(s.ErrorCode()); };
        serial.SetBaudrate(19200);
        serial.SetDataBits(d8bit);
        serial.SetCheckParity(false);
    }
    // The check sits here because ASSERT macros cannot be used in a constructor; a fatal failure
    // in SetUp also keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(pty.ok()); }
    // A failed ASSERT leaves only this helper: the calling test goes on, so failures after it may
    // merely follow from a port that did not open.
    void open() {
        serial.SetActive(true);
        ASSERT_TRUE(serial.Active());
    }
    // A handler that drains the queue byte by byte, as the protocol does.
    void drainInto(std::string& got, int& events) {
        // The handler keeps references to the caller's variables, so they must live as long as
        // events can still be handled. ReadByte returns 1 per byte and 0 on an empty queue, which
        // ends the loop.
        serial.OnRxData = [&got, &events](TSerial& s) {
            ++events;
            std::uint8_t b;
            while (s.ReadByte(b) == 1)
                got += static_cast<char>(b);
        };
    }

    // The order of declaration matters: serial comes last, so it is built with a live prompter and
    // destroyed first, while the pair, the prompter and the error list it uses still exist.
    test::PtyPair pty;
    test::ScriptedPrompter prompter{test::Unscripted::Ok};
    std::vector<int> errors;
    TSerial serial;
};

// One row of the settings table: set changes the settings from ProgramSettings(), and the masks
// say which flags must then be set (On) or clear (Off). A flag in neither mask is not checked.
struct TermiosCase {
    const char* name;
    std::function<void(LineSettings&)> set;
    speed_t speed;
    tcflag_t cflagOn, cflagOff, iflagOn, iflagOff;
};

// The parity rows differ by two flags beside PARENB: PARODD alone is odd, CMSPAR makes the parity
// bit constant, and then PARODD chooses mark (set) or space (clear).
const std::vector<TermiosCase>& TermiosCases() {
    static const std::vector<TermiosCase> cases = {
        {"19200 8N1 raw", [](LineSettings&) {}, B19200, CS8, PARENB | CSTOPB | CRTSCTS, 0,
         INPCK | IXON | IXOFF | ICRNL | ISTRIP},
        {"9600 7E2 parity checked",
         [](LineSettings& s) {
             // This is the row that turns parity checking on, so INPCK must appear; the other rows
             // keep checkParity false from ProgramSettings().
             s.baudrate = 9600;
             s.dataBits = d7bit;
             s.parity = paEven;
             s.stopBits = st2bit;
             s.checkParity = true;
         },
         B9600, CS7 | PARENB | CSTOPB, PARODD | CMSPAR, INPCK, 0},
        {"odd", [](LineSettings& s) { s.parity = PaOdd; }, B19200, PARENB | PARODD, CMSPAR, 0, 0},
        {"mark", [](LineSettings& s) { s.parity = paMark; }, B19200, PARENB | PARODD | CMSPAR, 0, 0,
         0},
        {"space", [](LineSettings& s) { s.parity = paSpace; }, B19200, PARENB | CMSPAR, PARODD, 0,
         0},
        {"rts/cts", [](LineSettings& s) { s.flowMode = fcRTS_CTS; }, B19200, CRTSCTS, 0, 0, IXON},
        {"dtr/dsr has no handshake here", [](LineSettings& s) { s.flowMode = fcDTR_DSR; }, B19200,
         0, CRTSCTS, 0, IXON | IXOFF},
        {"xon/xoff", [](LineSettings& s) { s.flowMode = fcXON_XOF; }, B19200, 0, CRTSCTS,
         IXON | IXOFF, 0},
        {"115200", [](LineSettings& s) { s.baudrate = 115200; }, B115200, 0, 0, 0, 0},
    };
    return cases;
}

// The base for each row. Parity, stop bits and flow mode keep the defaults of LineSettings, which
// the first row expects to come out as no parity, one stop bit and no handshake.
LineSettings ProgramSettings() {
    LineSettings s;
    s.baudrate = 19200;
    s.dataBits = d8bit;
    s.checkParity = false;
    return s;
}

// The flags in ignored are taken out of both sides of the c_cflag comparisons and of nothing else.
// With CSIZE | PARENB ignored, the "odd" row's PARENB | PARODD shrinks to PARODD.
void ExpectTermios(const termios& t, const TermiosCase& c, tcflag_t ignored) {
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & c.cflagOn & ~ignored, c.cflagOn & ~ignored);
    EXPECT_EQ(t.c_cflag & c.cflagOff & ~ignored, 0u);
    EXPECT_EQ(t.c_iflag & c.iflagOn, c.iflagOn);
    EXPECT_EQ(t.c_iflag & c.iflagOff, 0u);
    // Raw: no echo, no line editing, no output processing; reads return at once.
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
}

TEST(TtyTermios, SettingsMapOntoTermios) {
    for (const TermiosCase& c : TermiosCases()) {
        SCOPED_TRACE(c.name);
        LineSettings s = ProgramSettings();
        c.set(s);
        // Starting from zeroes means that each flag found set was put there by MakeRawTermios.
        termios t{};
        MakeRawTermios(s, t);
        ExpectTermios(t, c, 0);
    }
    EXPECT_EQ(SpeedCode(14400), 0u); // set through termios2 instead
}

TEST_F(TSerialPty, SettingsReachTheDevice) {
    for (const TermiosCase& c : TermiosCases()) {
        SCOPED_TRACE(c.name);
        // Closed first, because an open port reopens on a changed setting; this way all six
        // setters take effect in the single opening below.
        serial.SetActive(false);
        LineSettings s = ProgramSettings();
        c.set(s);
        serial.SetBaudrate(s.baudrate);
        serial.SetDataBits(s.dataBits);
        serial.SetParity(s.parity);
        serial.SetStopBits(s.stopBits);
        serial.SetFlowMode(s.flowMode);
        serial.SetCheckParity(s.checkParity);
        open();
        termios t{};
        ASSERT_EQ(tcgetattr(pty.master(), &t), 0); // a pty pair shares the slave's settings
        // A pseudo-terminal always frames 8 bits without parity; the rest shows.
        ExpectTermios(t, c, CSIZE | PARENB);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(TSerialPty, EveryRateReachesTheLine) {
    // With and without a termios constant. The port's own descriptor shows what it set; the
    // master shows what the far end of the line meets.
    for (int rate : {9600, 19200, 115200, 14400, 56000, 128000, 256000}) {
        SCOPED_TRACE(rate);
        serial.SetActive(false);
        serial.SetBaudrate(rate);
        open();
        const int port = test::OpenDescriptorOn(pty.slave());
        ASSERT_GE(port, 0);
        // The rate is compared as a plain number, so 14400, for which SpeedCode gives 0, passes
        // through the same check as 9600.
        EXPECT_EQ(test::LineRate(port), rate);
        EXPECT_EQ(test::LineRate(pty.master()), rate);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(TSerialPty, BytesFlowBothWaysUnaltered) {
    std::string got;
    int events = 0;
    drainInto(got, events);
    open();
    std::string all;
    // All 256 values include NUL, CR, the XON/XOFF characters and the interrupt character, which a
    // terminal not in raw mode would swallow or change.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    pty.send(all);
    ASSERT_TRUE(test::WaitUntil([&] { return got.size() == all.size(); }));
    EXPECT_EQ(got, all);

    // Pieces of 200 and 56 bytes and a single 0xFF make the 257 bytes expected, so the order
    // across separate sends is checked too.
    serial.SendString(all.substr(0, 200));
    serial.SendString(all.substr(200));
    serial.SendByte(0xFF);
    EXPECT_EQ(pty.receive(257), all + '\xFF');
    EXPECT_TRUE(errors.empty());
}

TEST_F(TSerialPty, OneReceiveEventPerWakeUpAndNoneForBytesLeftUnread) {
    int events = 0;
    serial.OnRxData = [&](TSerial&) { ++events; }; // reads nothing
    open();
    pty.send("abc");
    ASSERT_TRUE(test::WaitUntil([&] { return events == 1; }));
    EXPECT_EQ(serial.RxWaiting(), 3);
    // The unread bytes raise no further events: the next one is the next arrival's.
    pty.send("d");
    // Both conditions are needed: the fourth byte can be counted as waiting before its event has
    // been handled. The exact count afterwards catches a surplus event.
    ASSERT_TRUE(test::WaitUntil([&] { return serial.RxWaiting() == 4 && events >= 2; }));
    EXPECT_EQ(events, 2);
}

TEST_F(TSerialPty, HandlersRunOnTheOwnersThread) {
    // A default-constructed id belongs to no thread, so it marks that the handler has not run yet.
    std::thread::id where;
    serial.OnRxData = [&](TSerial& s) {
        where = std::this_thread::get_id();
        std::uint8_t b;
        while (s.ReadByte(b) == 1) {
        }
    };
    open();
    pty.send("x");
    ASSERT_TRUE(test::WaitUntil([&] { return where != std::thread::id(); }));
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(TSerialPty, CloseAndReopenFromInsideTheHandler) {
    std::string got;
    int events = 0;
    serial.OnRxData = [&](TSerial& s) {
        ++events;
        std::uint8_t b;
        while (s.ReadByte(b) == 1)
            got += static_cast<char>(b);
        // Closing comes after the read loop has ended; a further ReadByte on the closed port would
        // report kErrNotActive and spoil the empty error list.
        if (got == "1") s.SetActive(false);
        // Setting the queue size reopens even when the value is unchanged. After "3" the text is
        // "123", which matches neither condition, so the port stays open.
        if (got == "12") s.SetRxQueueSize(s.RxQueueSize()); // reopens while handling
    };
    open();
    pty.send("1");
    ASSERT_TRUE(test::WaitUntil([&] { return !serial.Active(); }));
    open();
    pty.send("2");
    ASSERT_TRUE(test::WaitUntil([&] { return got == "12"; }));
    EXPECT_TRUE(serial.Active());
    pty.send("3");
    ASSERT_TRUE(test::WaitUntil([&] { return got == "123"; }));
    serial.SendString("ok");
    EXPECT_EQ(pty.receive(2), "ok");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TSerialPty, EveryOperationOnTheClosedPortIsRefused) {
    open();
    serial.SetActive(false);
    std::uint8_t b = 9;
    serial.SendByte('a');
    serial.SendString("bc");
    EXPECT_EQ(serial.ReadByte(b), 0);
    serial.PurgeReceive();
    serial.SetSignal(0, true);
    EXPECT_EQ(serial.RxWaiting(), 0);
    EXPECT_EQ(serial.TxWaiting(), 0);
    // The five reports come from SendByte, SendString, ReadByte, PurgeReceive and SetSignal; the
    // two waiting counts return 0 without reporting.
    EXPECT_EQ(errors, std::vector<int>(5, TSerial::kErrNotActive));
    EXPECT_EQ(b, 9);
    EXPECT_EQ(pty.receive(1, 50), "");
}

TEST_F(TSerialPty, PurgeReceiveKeepsTheQueueAndSignalsAreHarmlessOnAPty) {
    // Reading nothing leaves both bytes in the queue, so the count after the purge shows whether
    // they survived.
    serial.OnRxData = [](TSerial&) {};
    open();
    pty.send("zz");
    ASSERT_TRUE(test::WaitUntil([&] { return serial.RxWaiting() == 2; }));
    serial.PurgeReceive();
    serial.SetSignal(1, false);
    serial.SetSignal(0, false);
    serial.SetSignal(5, true); // no such line: nothing happens
    EXPECT_EQ(serial.RxWaiting(), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TSerialPty, AMissingDeviceOrOneInUseDoesNotOpen) {
    TSerial other(&prompter);
    std::vector<int> otherErrors;
    other.SetNotifyErrors(neEvent);
    other.OnError = [&](TSerial& s) { otherErrors.push_back(s.ErrorCode()); };
    other.SetTransportFactory([this](const TSerial::PortRequest&) {
        return std::make_unique<TtyTransport>(pty.slave());
    });
    open();
    other.SetActive(true);
    EXPECT_FALSE(other.Active());
    EXPECT_EQ(otherErrors, std::vector<int>{EBUSY});

    other.SetTransportFactory([](const TSerial::PortRequest&) {
        return std::make_unique<TtyTransport>("/dev/bw-no-such-tty");
    });
    other.SetActive(true);
    EXPECT_FALSE(other.Active());
    // ErrorCode gives the latest failure, whereas otherErrors still holds EBUSY from the first
    // attempt.
    EXPECT_EQ(other.ErrorCode(), ENOENT);
}

TEST_F(TSerialPty, TxEmptyIsRaisedAfterTheBytesLeft) {
    int empties = 0;
    serial.OnTxEmpty = [&](TSerial&) { ++empties; };
    open();
    serial.SendString("hello");
    EXPECT_EQ(pty.receive(5), "hello");
    ASSERT_TRUE(test::WaitUntil([&] { return empties == 1; }));
    // One event per emptying: the next one comes with the next bytes.
    serial.SendString("!");
    EXPECT_EQ(pty.receive(1), "!");
    ASSERT_TRUE(test::WaitUntil([&] { return empties >= 2; }));
    EXPECT_EQ(empties, 2);
}

TEST_F(TSerialPty, AFarEndThatDoesNotReadNeitherBlocksTheSenderNorReordersItsBytes) {
    open();
    // Far more than the terminal's queue holds, in the largest pieces a send may be.
    std::string sent;
    for (int piece = 0; piece < 96; ++piece) {
        std::string bytes(serial.TxQueueSize(), '\0');
        // The pattern repeats every 251 bytes, which does not divide a 1024-byte piece: the second
        // piece starts at 1024 % 251 = 20, not 0, so swapped pieces would be noticed.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((sent.size() + i) % 251);
        serial.SendString(bytes);
        sent += bytes;
    }
    // Proves that output really is backed up; without that the rest would not exercise a waiting
    // sender.
    EXPECT_GT(serial.TxWaiting(), 0);
    EXPECT_TRUE(errors.empty());
    // A receive event is handled while output still waits.
    std::string got;
    int events = 0;
    drainInto(got, events);
    pty.send("ack");
    ASSERT_TRUE(test::WaitUntil([&] { return got == "ack"; }));
    // The far end reads at last: every byte arrives, in order, as the port turns writable.
    std::string far;
    // Each call of the predicate empties what the master holds now and returns, which lets the
    // event loop run so that the port can write more.
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            char buf[4096];
            pollfd p{pty.master(), POLLIN, 0};
            // A zero timeout makes poll return at once, so the read below is reached only with
            // data there and cannot stall the loop.
            while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
                const ssize_t n = read(pty.master(), buf, sizeof buf);
                if (n <= 0) break;
                far.append(buf, static_cast<std::size_t>(n));
            }
            return far.size() >= sent.size();
        },
        30000));
    // Comparing inside EXPECT_TRUE keeps a failure to one short message instead of the contents of
    // both long strings.
    EXPECT_TRUE(far == sent) << "bytes reordered or lost";
    EXPECT_EQ(serial.TxWaiting(), 0);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace bw
