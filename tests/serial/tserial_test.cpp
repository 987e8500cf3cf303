// The TSerial contract, with a scripted transport playing the far end.

#include "serial/tserial.h"

#include <gtest/gtest.h>

#include "serial_test_support.h"
#include "support/temp_dir.h"

namespace bw {
namespace {

using test::FakeLog;
using test::FakeTransport;

// Checks how TSerial behaves toward its transport and its handlers, with no device involved. The
// factory hands it a FakeTransport that records calls in log, while the test plays the far end by
// setting the fake's fields or by sending events through arrive() or sink. Those events are
// posted, so a test has to run the event loop with WaitUntil or DrainPostedEvents before it can
// expect a handler's effect. Errors arrive in errors through OnError unless a test selects another
// notify mode.
class TSerialFake : public testing::Test {
  protected:
    TSerialFake() : serial(&prompter) {
        test::EnsureApp();
        serial.SetTransportFactory([this](const TSerial::PortRequest& request) {
            ports.push_back(request.number);
            addresses.push_back(request.address);
            // openError is copied into the transport here, so a test must set it before opening.
            // The log is shared by reference, so its calls run on across reopenings.
            auto t = std::make_unique<FakeTransport>(log, openError);
            // TSerial takes ownership of the transport; fake merely observes the latest one. It is
            // null before the first opening and changes with each reopening.
            fake = t.get();
            return t;
        });
        serial.SetNotifyErrors(neEvent);
        serial.OnError = [this](TSerial& s) { errors.push_back(s.ErrorCode()); };
    }
    void open() {
        serial.SetActive(true);
        ASSERT_TRUE(serial.Active());
    }

    // serial is declared last and therefore destroyed first, while the log and the prompter that
    // it and its transport refer to still exist.
    test::ScriptedPrompter prompter{test::Unscripted::Ok};
    FakeLog log;
    int openError = 0;
    std::vector<int> ports;
    std::vector<PortAddress> addresses; // what each opening asked the factory for
    FakeTransport* fake = nullptr;
    std::vector<int> errors;
    TSerial serial;
};

TEST_F(TSerialFake, DefaultsAreTheComponentDefaults) {
    // A fresh object is needed because the fixture's own serial has already been switched to
    // neEvent.
    TSerial s;
    EXPECT_EQ(s.Port(), 1);
    EXPECT_EQ(s.Baudrate(), 9600);
    EXPECT_EQ(s.Parity(), paNone);
    EXPECT_EQ(s.DataBits(), d7bit);
    EXPECT_EQ(s.StopBits(), st1bit);
    EXPECT_EQ(s.RxQueueSize(), 1024);
    EXPECT_EQ(s.TxQueueSize(), 1024);
    EXPECT_EQ(s.FlowMode(), fcNone);
    EXPECT_TRUE(s.CheckParity());
    EXPECT_EQ(s.RxEventMode(), rxNormal);
    EXPECT_EQ(s.MessageStartChar(), 2);
    EXPECT_EQ(s.MessageEndChar(), 3);
    EXPECT_EQ(s.MessageAppendCount(), 0);
    EXPECT_EQ(s.NotifyErrors(), neDialog);
    EXPECT_EQ(s.ErrorCode(), 0);
    EXPECT_TRUE(s.WaitOnTxFull());
    EXPECT_EQ(s.Timeout(), 10000u);
    EXPECT_TRUE(s.WaitTxComplete());
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(s.RxWaiting(), 0);
    EXPECT_EQ(s.TxWaiting(), 0);
}

TEST_F(TSerialFake, OpenRaisesDtrThenRtsAndClosePurgesThenLowersDtrThenRts) {
    open();
    serial.SetActive(false);
    // The whole list is compared, so an additional, missing or misplaced call fails as well.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"open", "dtr1", "rts1", "purge", "dtr0", "rts0", "close"}));
    EXPECT_FALSE(serial.Active());
}

TEST_F(TSerialFake, PropertyChangesReopenAnOpenPortAsTabled) {
    // reopens tells whether the change makes an open port close and open again.
    struct Case {
        const char* what;
        std::function<void(TSerial&)> change;
        bool reopens;
    };
    // Every row starts from a new TSerial, so "same" means equal to a default: port 1, 9600 baud,
    // paNone, a timeout of 10000. Queue sizes differ from the other settings in that even the
    // unchanged 1024 reopens the port. The refused rate 19201 changes nothing and so does not
    // reopen.
    const std::vector<Case> cases = {
        {"same port", [](TSerial& s) { s.SetPort(1); }, false},
        {"other port", [](TSerial& s) { s.SetPort(3); }, true},
        {"an address", [](TSerial& s) { s.SetAddress(ParsePortAddress("sim")); }, true},
        {"no address, as before", [](TSerial& s) { s.SetAddress(std::nullopt); }, false},
        {"same rate", [](TSerial& s) { s.SetBaudrate(9600); }, false},
        {"other rate", [](TSerial& s) { s.SetBaudrate(19200); }, true},
        {"invalid rate", [](TSerial& s) { s.SetBaudrate(19201); }, false},
        {"parity", [](TSerial& s) { s.SetParity(paEven); }, true},
        {"same parity", [](TSerial& s) { s.SetParity(paNone); }, false},
        {"data bits", [](TSerial& s) { s.SetDataBits(d8bit); }, true},
        {"stop bits", [](TSerial& s) { s.SetStopBits(st2bit); }, true},
        {"flow", [](TSerial& s) { s.SetFlowMode(fcRTS_CTS); }, true},
        {"check parity", [](TSerial& s) { s.SetCheckParity(false); }, true},
        {"timeout", [](TSerial& s) { s.SetTimeout(500); }, true},
        {"same timeout", [](TSerial& s) { s.SetTimeout(10000); }, false},
        {"rx queue unchanged", [](TSerial& s) { s.SetRxQueueSize(1024); }, true},
        {"tx queue unchanged", [](TSerial& s) { s.SetTxQueueSize(1024); }, true},
        {"event mode", [](TSerial& s) { s.SetRxEventMode(rxMessage); }, false},
        {"notify", [](TSerial& s) { s.SetNotifyErrors(neNone); }, false},
        {"wait on tx full", [](TSerial& s) { s.SetWaitOnTxFull(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSerial s(&prompter);
        FakeLog caseLog;
        s.SetTransportFactory([&caseLog](const TSerial::PortRequest&) {
            return std::make_unique<FakeTransport>(caseLog);
        });
        s.SetActive(true);
        c.change(s);
        // The first opening counts as one, so a reopening makes two.
        EXPECT_EQ(caseLog.opens, c.reopens ? 2 : 1);
        EXPECT_TRUE(s.Active());
        // A closed port stays closed whatever changes.
        s.SetActive(false);
        c.change(s);
        EXPECT_EQ(caseLog.opens, c.reopens ? 2 : 1);
        EXPECT_FALSE(s.Active());
    }
}

TEST_F(TSerialFake, ReopeningPulsesTheLinesLow) {
    open();
    // Dropping the calls of the first opening leaves just those of the reopening to compare.
    log.calls.clear();
    serial.SetRxQueueSize(serial.RxQueueSize());
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"purge", "dtr0", "rts0", "close", "open", "dtr1", "rts1"}));
}

TEST_F(TSerialFake, InvalidBaudrateIsShownWhateverNotifyErrorsSays) {
    for (eNotifyErr mode : {neDialog, neEvent, neNone}) {
        // Cleared for each mode, so that exactly one message per refused rate is checked.
        prompter.asked.clear();
        serial.SetNotifyErrors(mode);
        serial.SetBaudrate(19201);
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Baudrate is not valid"});
        EXPECT_EQ(serial.Baudrate(), 9600);
    }
    // The refusal goes straight to the prompter: OnError stays silent even under neEvent.
    EXPECT_TRUE(errors.empty());
    for (int rate : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600,
                     115200, 128000, 256000}) {
        serial.SetBaudrate(rate);
        EXPECT_EQ(serial.Baudrate(), rate);
    }
    // Neither 0 nor 230400 is among the accepted rates, though termios has a constant for the
    // latter, so the last accepted rate, 256000, stays.
    serial.SetBaudrate(0);
    serial.SetBaudrate(230400);
    EXPECT_EQ(serial.Baudrate(), 256000);
}

TEST_F(TSerialFake, EveryOperationOnAClosedPortReportsNotActive) {
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"SendByte", [&] { serial.SendByte('A'); }},
        {"SendString", [&] { serial.SendString("AB"); }},
        {"ReadByte",
         [&] {
             // The 7 is a marker: a refused read must return 0 and leave the caller's byte as it
             // was.
             std::uint8_t b = 7;
             EXPECT_EQ(serial.ReadByte(b), 0);
             EXPECT_EQ(b, 7);
         }},
        {"PurgeReceive", [&] { serial.PurgeReceive(); }},
        {"SetSignal", [&] { serial.SetSignal(1, true); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        // Emptied before each operation, so that each is shown to report once by itself.
        errors.clear();
        op();
        EXPECT_EQ(errors, std::vector<int>{TSerial::kErrNotActive});
    }
    errors.clear();
    // Asking for the counts is no error on a closed port: both give 0 and report nothing.
    EXPECT_EQ(serial.RxWaiting(), 0);
    EXPECT_EQ(serial.TxWaiting(), 0);
    EXPECT_TRUE(errors.empty());
    // No transport was ever created, so nothing can have reached one.
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(TSerialFake, InternalErrorsByNotifyMode) {
    // neEvent without a handler: nothing visible, ErrorCode unchanged.
    serial.OnError = nullptr;
    serial.SendByte('A');
    EXPECT_EQ(serial.ErrorCode(), 0);
    // neDialog: the box, ErrorCode still unchanged.
    serial.SetNotifyErrors(neDialog);
    serial.SendByte('A');
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"The port is not active"});
    EXPECT_EQ(serial.ErrorCode(), 0);
    // neNone: nothing.
    serial.SetNotifyErrors(neNone);
    serial.SendByte('A');
    // The one question is still the neDialog one from before; neNone added none.
    EXPECT_EQ(prompter.asked.size(), 1u);
    // neEvent with a handler: ErrorCode set before the handler runs.
    int seen = 0;
    serial.SetNotifyErrors(neEvent);
    serial.OnError = [&](TSerial& s) { seen = s.ErrorCode(); };
    serial.SendByte('A');
    // -1 is the value of kErrNotActive, read inside the handler to show that the code is stored
    // before the call.
    EXPECT_EQ(seen, -1);
}

TEST_F(TSerialFake, FailedOpenReportsTheSystemErrorAndStaysClosed) {
    // Has to be set before SetActive, because the factory copies it into the transport it makes.
    // The fake then returns it from open() without logging a call.
    openError = ENOENT;
    serial.SetActive(true);
    EXPECT_FALSE(serial.Active());
    EXPECT_EQ(errors, std::vector<int>{ENOENT});
    EXPECT_EQ(serial.ErrorCode(), ENOENT);
    serial.SetNotifyErrors(neDialog);
    // A failed opening leaves the port closed but usable, so it can be tried again; in this mode
    // the system's text goes to the prompter.
    serial.SetActive(true);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "No such file or directory");
}

TEST(TSerialErrorText, NamesTheProblem) {
    // The port's own codes have sentences of their own, while errno values give the system's
    // message, expected here in English.
    const struct {
        int code;
        const char* text;
    } cases[] = {{TSerial::kErrNotActive, "The port is not active"},
                 {TSerial::kErrStringTooLong, "String too long for Tx buffer"},
                 {EIO, "Input/output error"},
                 {ECONNRESET, "Connection reset by peer"},
                 {EBUSY, "Device or resource busy"}};
    for (const auto& c : cases)
        EXPECT_EQ(TSerial::ErrorText(c.code), c.text) << c.code;
}

TEST_F(TSerialFake, APortRefusedForLackOfPermissionSaysHowToGetAccess) {
    openError = EACCES;
    serial.SetNotifyErrors(neDialog);
    serial.SetActive(true);
    EXPECT_FALSE(serial.Active());
    ASSERT_EQ(prompter.asked.size(), 1u);
    // rfind with position 0 tests for a prefix: the system's message comes first, and the advice
    // follows after the carriage return.
    EXPECT_EQ(prompter.asked[0].text.rfind("Permission denied\r", 0), 0u) << prompter.asked[0].text;
    EXPECT_NE(prompter.asked[0].text.find("'dialout' group"), std::string::npos)
        << prompter.asked[0].text;
}

TEST_F(TSerialFake, TheFactoryIsAskedForThePortNumber) {
    serial.SetPort(7);
    open();
    EXPECT_EQ(ports, std::vector<int>{7});
}

// The number leads through ports.conf until an address is given beside it; from then on every
// number leads to that address, and the number the user chose still goes with the request.
TEST_F(TSerialFake, TheFactoryGetsTheAddressGivenBesideTheNumberElseWhereTheNumberLeads) {
    const test::TempDir dir;
    // The temporary stream is destroyed at the end of this statement, so the line is on file
    // before the port looks for it.
    std::ofstream(dir.file("ports.conf")) << "7 = rfc2217://board.local:4000\n";
    serial.SetProgramDir(dir.dir());
    const PortAddress mapped{PortAddress::Kind::Rfc2217, "", "board.local", 4000};
    const PortAddress given{PortAddress::Kind::Rfc2217, "", "10.0.0.9", 2217};
    serial.SetPort(7);
    // Nothing has been opened yet, so there is no opened address, although the number already
    // leads to one.
    EXPECT_EQ(serial.OpenedAddress(), std::nullopt);
    open();
    EXPECT_EQ(serial.OpenedAddress(), mapped);

    serial.SetAddress(given); // reopens the open port at the address
    EXPECT_EQ(serial.AddressOf(3), given);
    serial.SetActive(false);
    EXPECT_EQ(serial.OpenedAddress(), given) << "kept after closing, for naming the port";

    // The port is closed, so this causes no opening; number 7 leads through the file again.
    serial.SetAddress(std::nullopt);
    EXPECT_EQ(serial.AddressOf(7), mapped);
    // Two openings took place, by open() and by SetAddress on the open port, and both carried
    // number 7. The addresses below show where each one led.
    EXPECT_EQ(ports, (std::vector<int>{7, 7}));
    EXPECT_EQ(addresses, (std::vector<PortAddress>{mapped, given}));
}

TEST_F(TSerialFake, SendStringLongerThanTheTxQueueIsRefused) {
    open();
    // The limit is the queue size of 1024, inclusive: 1025 bytes are refused as a whole and 1024
    // are written.
    serial.SendString(std::string(1025, 'x'));
    EXPECT_EQ(errors, std::vector<int>{TSerial::kErrStringTooLong});
    EXPECT_TRUE(log.written.empty());
    serial.SendString(std::string(1024, 'y'));
    EXPECT_EQ(log.written.size(), 1024u);
    // Without WaitOnTxFull the length is not checked.
    serial.SetWaitOnTxFull(false);
    serial.SendString(std::string(1025, 'z'));
    // The total is the earlier 1024 plus 1025 now.
    EXPECT_EQ(log.written.size(), 2049u);
}

TEST_F(TSerialFake, SendingNeverRunsAnotherHandler) {
    open();
    // This changes just the count that the fake reports; it still accepts every write, so the sent
    // bytes show up in the log at once.
    fake->txQueued = 1024; // the line's queue is full
    int received = 0;
    serial.OnRxData = [&](TSerial&) { ++received; };
    fake->arrive("r"); // posted: must not run in the middle of a send
    serial.SendString(std::string(24, 'a'));
    serial.SendByte('b');
    EXPECT_EQ(received, 0);
    EXPECT_EQ(log.written, std::string(24, 'a') + "b");
    // Only now may the posted arrival be handled, which proves that it had been waiting and was
    // not lost.
    test::DrainPostedEvents();
    EXPECT_EQ(received, 1);
}

TEST_F(TSerialFake, ALineThatTakesNothingForTheTimeoutIsReportedOnceAndItsBytesDropped) {
    // Set while closed, so it takes effect with the opening and causes no reopening.
    serial.SetTimeout(1);
    open();
    // From here the fake keeps written bytes in held and reports them as queued, like a line that
    // is stalled.
    fake->lineTakesNothing = true;
    serial.SendString("stuck");
    EXPECT_TRUE(errors.empty()); // sending itself never waits and never fails for lack of room
    ASSERT_TRUE(test::WaitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<int>{ETIMEDOUT});
    // The fake empties held only in purge with tx set, so the port must have purged its output on
    // giving up.
    EXPECT_TRUE(fake->held.empty());
    // The line takes bytes again: they go out at once and nothing more is reported.
    fake->lineTakesNothing = false;
    serial.SendString("free");
    EXPECT_EQ(log.written, "free");
    // Runs whatever is still posted, so that a second report would show in the list.
    test::DrainPostedEvents();
    EXPECT_EQ(errors, std::vector<int>{ETIMEDOUT});
}

TEST_F(TSerialFake, ReadByteNeverBlocksAndLeavesTheByteAloneWhenEmpty) {
    open();
    std::uint8_t b = 0x5A;
    EXPECT_EQ(serial.ReadByte(b), 0);
    EXPECT_EQ(b, 0x5A);
    // Filling rx directly bypasses the sink: the byte can be counted and read although no event
    // announced it.
    fake->rx = "Q";
    EXPECT_EQ(serial.RxWaiting(), 1);
    EXPECT_EQ(serial.ReadByte(b), 1);
    EXPECT_EQ(b, 'Q');
}

TEST_F(TSerialFake, ArrivalsBeforeTheHandlerRunsMakeOneReceiveEvent) {
    open();
    std::string got;
    int events = 0;
    serial.OnRxData = [&](TSerial& s) {
        ++events;
        std::uint8_t b;
        while (s.ReadByte(b) == 1)
            got += static_cast<char>(b);
    };
    fake->arrive("ab");
    fake->arrive("c");
    EXPECT_EQ(events, 0); // handed over on the event loop, never inside the arrival
    ASSERT_TRUE(test::WaitUntil([&] { return events > 0; }));
    // The wait ends at the first event; draining afterwards would bring out a second one.
    test::DrainPostedEvents();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(got, "abc");
}

TEST_F(TSerialFake, EventsRunInTheirOrderAndStopWhenAHandlerCloses) {
    open();
    std::vector<std::string> seen;
    serial.OnSignalChange = [&](TSerial&, eModemInSignal sig, bool on) {
        seen.push_back("sig" + std::to_string(sig) + (on ? "+" : "-"));
    };
    serial.OnTxEmpty = [&](TSerial&) { seen.push_back("txempty"); };
    serial.OnBreak = [&](TSerial&) { seen.push_back("break"); };
    serial.OnRing = [&](TSerial& s) {
        seen.push_back("ring");
        // Closing in the middle of the batch must cancel what is left of it, here the receive
        // event.
        s.SetActive(false);
    };
    serial.OnRxData = [&](TSerial&) { seen.push_back("rx"); };
    PortEvents ev;
    // All of this goes into one PortEvents, so the order seen is the port's own. The signals come
    // first as 0, 1 and 2 for CTS, DSR and RLSD; DSR is marked changed but not on, hence "sig1-".
    // Then follow txempty, break and ring, and "rx" is absent because the ring handler closed the
    // port.
    ev.rxChar = ev.ring = ev.breakSeen = ev.txEmpty = true;
    ev.ctsChanged = ev.ctsOn = true;
    ev.dsrChanged = true;
    ev.rlsdChanged = ev.rlsdOn = true;
    fake->sink(ev);
    ASSERT_TRUE(test::WaitUntil([&] { return !serial.Active(); }));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"sig0+", "sig1-", "sig2+", "txempty", "break", "ring"}));
}

TEST_F(TSerialFake, EventsOfAnEarlierOpeningAreDropped) {
    open();
    int events = 0;
    serial.OnRxData = [&](TSerial&) { ++events; };
    // The event is posted under the first opening, and the port is closed and reopened before the
    // loop runs, so it belongs to an opening that is over.
    fake->arrive("x");
    serial.SetActive(false);
    open();
    test::DrainPostedEvents();
    EXPECT_EQ(events, 0);
}

// A row gives the raw bytes, the number of bytes that still belong to a message after its end
// character, and the messages expected. With the default start 2 and end 3 and a count of 2,
// "x\2A\3cst" gives "\2A\3cs": x comes before the start and t after the two appended bytes.
struct MessageCase {
    const char* name;
    std::uint16_t appendCount;
    std::string bytes;
    std::vector<std::string> messages;
};

class TSerialMessages : public TSerialFake, public testing::WithParamInterface<MessageCase> {};

TEST_P(TSerialMessages, AssembleAsFramed) {
    const MessageCase& c = GetParam();
    serial.SetRxEventMode(rxMessage);
    serial.SetMessageAppendCount(c.appendCount);
    std::vector<std::string> got;
    int rxData = 0;
    serial.OnRxData = [&](TSerial&) { ++rxData; };
    serial.OnMessage = [&](TSerial&, const std::string& m) { got.push_back(m); };
    open();
    fake->arrive(c.bytes);
    // The wait is for the bytes to be consumed, not for a message, because one row expects no
    // message at all.
    ASSERT_TRUE(test::WaitUntil([&] { return fake->rx.empty(); }));
    EXPECT_EQ(got, c.messages);
    // In rxMessage mode OnRxData stays silent even though it is set.
    EXPECT_EQ(rxData, 0);
}

// The append count takes precedence over framing: with a count of 1, the \2 after the end
// character completes the message and starts no new one. With 0 the message ends at \3, and bytes
// up to the next start are dropped. The names become part of the test names, so they may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TSerialMessages,
    testing::Values(MessageCase{"AppendTwo", 2, "x\2A\3cst", {"\2A\3cs"}},
                    MessageCase{"EndOutsideMessage", 0, "ab\3cd", {}},
                    MessageCase{"NoAppend", 0, "\2hi\3\2yo\3", {"\2hi\3", "\2yo\3"}},
                    MessageCase{"RestartDropsMessageUnderWay", 0, "\2ab\2cd\3", {"\2cd\3"}},
                    MessageCase{"StartCharInsideAppendIsData", 1, "\2a\3\2", {"\2a\3\2"}},
                    MessageCase{"BytesAfterCompleteAreDropped", 0, "\2a\3zz\3", {"\2a\3"}}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST_F(TSerialFake, MessageModeWithoutHandlerLeavesTheBytesQueued) {
    serial.SetRxEventMode(rxMessage);
    open();
    fake->arrive("\2a\3");
    test::DrainPostedEvents();
    // With no OnMessage handler the port does not read at all, so the three bytes remain in the
    // transport.
    EXPECT_EQ(fake->rx, "\2a\3");
}

} // namespace
} // namespace bw
