#pragma once
// TSerial: the serial port component the link talks through. It owns one port (a local tty,
// an RFC 2217 server or the stand-in board, chosen by port number or by an address given beside
// it), keeps its settings, and raises the port's events on the thread it lives on, one wake-up
// at a time.
//
// Sending never waits and never runs other handlers: what the line cannot take yet stays queued
// in order and leaves when the port turns writable. A line that takes nothing for Timeout ms is
// reported as timed out and what waits is dropped, as a write that timed out would have been.

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "serial/event_thread.h"
#include "serial/message_assembler.h"
#include "serial/port_address.h"
#include "serial/serial_types.h"
#include "serial/transport.h"
#include "serial/transport_factory.h"
#include "serial/wire_trace.h"

namespace bw {

class Prompter;

class TSerial : public QObject {
  public:
    // Internal error codes (a transport's own are in serial_types.h).
    static constexpr int kErrNotActive = -1;
    static constexpr int kErrStringTooLong = -2;

    // What an opening asks the transport factory for: the port as the user numbers it, and the
    // address the port leads to (AddressOf).
    struct PortRequest {
        int number = 1;
        PortAddress address;
    };
    // Makes the transport that reaches the request's address; the default one is
    // CreateTransport with the stand-in maker.
    using TransportFactory = std::function<std::unique_ptr<SerialTransport>(const PortRequest&)>;

    // prompter shows the error boxes (neDialog, "Baudrate is not valid"); may be null.
    explicit TSerial(Prompter* prompter = nullptr, QObject* parent = nullptr);
    ~TSerial() override;

    void SetTransportFactory(TransportFactory factory) { factory_ = std::move(factory); }
    // Where ports.conf is looked for; empty: the executable's directory.
    void SetProgramDir(std::string dir) { programDir_ = std::move(dir); }
    std::string ProgramDir() const;
    // What the default factory builds for a port that leads to "sim"; without it such a port
    // does not open.
    void SetStandInMaker(StandInMaker maker) { standInMaker_ = std::move(maker); }
    // Where the port writes its wire trace (open, close, line settings read back, modem lines,
    // purges, bytes sent); nullptr: none. The reader of the bytes traces what it received.
    void SetTrace(WireTrace* trace) { trace_ = trace; }
    WireTrace* Trace() const { return trace_; }
    // The line settings in force as the driver or the server reports them; empty while unknown.
    std::string AppliedSettings();

    // Properties.
    int Port() const { return port_; }
    void SetPort(int port);
    // An address given beside the number (the command line's --port rfc2217://...) is where the
    // port leads whatever its number; without one the number leads through ports.conf and the
    // devices present (port_map.h).
    const std::optional<PortAddress>& Address() const { return address_; }
    void SetAddress(std::optional<PortAddress> address);
    // Where the numbered port leads now.
    PortAddress AddressOf(int port) const;
    // Where the last opening led, kept after the port closed or did not open; nullopt before
    // the first.
    const std::optional<PortAddress>& OpenedAddress() const { return openedAddress_; }
    int Baudrate() const { return settings_.baudrate; }
    void SetBaudrate(int baudrate);
    eParity Parity() const { return settings_.parity; }
    void SetParity(eParity parity);
    eDataBits DataBits() const { return settings_.dataBits; }
    void SetDataBits(eDataBits bits);
    eStopBits StopBits() const { return settings_.stopBits; }
    void SetStopBits(eStopBits bits);
    std::uint16_t RxQueueSize() const { return static_cast<std::uint16_t>(settings_.rxQueueSize); }
    void SetRxQueueSize(std::uint16_t size);
    std::uint16_t TxQueueSize() const { return static_cast<std::uint16_t>(settings_.txQueueSize); }
    void SetTxQueueSize(std::uint16_t size);
    eFlowControl FlowMode() const { return settings_.flowMode; }
    void SetFlowMode(eFlowControl mode);
    bool CheckParity() const { return settings_.checkParity; }
    void SetCheckParity(bool check);
    int RxWaiting();
    int TxWaiting();
    eOpModes RxEventMode() const { return rxEventMode_; }
    void SetRxEventMode(eOpModes mode) { rxEventMode_ = mode; }
    char MessageStartChar() const { return messageStartChar_; }
    void SetMessageStartChar(char c) { messageStartChar_ = c; }
    char MessageEndChar() const { return messageEndChar_; }
    void SetMessageEndChar(char c) { messageEndChar_ = c; }
    std::uint16_t MessageAppendCount() const { return messageAppendCount_; }
    void SetMessageAppendCount(std::uint16_t n) { messageAppendCount_ = n; }
    eNotifyErr NotifyErrors() const { return notifyErrors_; }
    void SetNotifyErrors(eNotifyErr mode) { notifyErrors_ = mode; }
    int ErrorCode() const { return errorCode_; }
    bool WaitOnTxFull() const { return waitOnTxFull_; }
    void SetWaitOnTxFull(bool wait) { waitOnTxFull_ = wait; }
    std::uint32_t Timeout() const { return settings_.timeoutMs; }
    void SetTimeout(std::uint32_t ms);
    bool WaitTxComplete() const { return waitTxComplete_; }
    void SetWaitTxComplete(bool wait) { waitTxComplete_ = wait; }

    // Where the end of a background opening is handled: the runner calls what it is given now,
    // or after the handler that is running, so a failure never cuts into one. Without a runner
    // it is handled as soon as it is known.
    using Runner = std::function<void(std::function<void()>)>;
    void SetOpeningEndRunner(Runner runner) { openingEndRunner_ = std::move(runner); }

    // Operations.
    // A port that opens over the network counts as active from the moment it begins to: what is
    // sent meanwhile leaves, in order, once it is there. If it does not get there, the error is
    // reported as any other, the port closes, and OnOpenFailed is raised.
    bool Active() const { return active_; }
    // True while such an opening runs.
    bool Connecting() const { return connecting_; }
    void SetActive(bool active);
    void SendByte(std::uint8_t byte);
    void SendString(const std::string& bytes);
    int ReadByte(std::uint8_t& byte);
    void PurgeReceive();
    void SetSignal(int line, bool on);

    // Events, raised on this object's thread. Assign OnTxEmpty before opening: whether it is
    // assigned decides whether the port watches for the transmit queue running empty.
    std::function<void(TSerial&)> OnRxData;
    std::function<void(TSerial&)> OnTxEmpty;
    std::function<void(TSerial&, const std::string&)> OnMessage;
    std::function<void(TSerial&)> OnError;
    std::function<void(TSerial&)> OnOpenFailed; // ErrorCode() tells why
    std::function<void(TSerial&)> OnBreak;
    std::function<void(TSerial&)> OnRing;
    std::function<void(TSerial&, eModemInSignal, bool)> OnSignalChange;
    std::function<void()> OnWriteCompleted; // kept for completeness; nothing raises it

    // The text of an internal error code, or of an errno value.
    static std::string ErrorText(int code);

  private:
    void Reopen(); // SetActive with the current state: an open port is closed and opened again
    void Close();
    void Open();
    // The port's events begin: from the event thread, or posted by the transport itself.
    void StartEvents();
    // A background opening has ended (its descriptor turned readable).
    void OpeningEnded();
    void EndOpening(std::uint64_t generation);
    void Deliver(const PortEvents& events);
    // Events of a transport without a descriptor, merged until the posted hand-over runs.
    void PostEvents(const PortEvents& events, std::uint64_t generation);
    void ReportSystemError(int code);
    void ReportInternalError(int code);
    void Write(const std::uint8_t* data, std::size_t size);
    // Watches for room while the transport holds output; stops watching once it holds none.
    void WatchOutput();
    void DrainOutput();   // the port turned writable
    void OutputStalled(); // Timeout ms without the line taking a byte
    std::unique_ptr<SerialTransport> MakeTransport(const PortRequest& request);

    Prompter* prompter_;
    void TraceLineSettings();
    TransportFactory factory_;
    WireTrace* trace_ = nullptr;
    bool lineTraced_ = false; // the applied settings of this opening are in the trace
    std::string programDir_;
    StandInMaker standInMaker_;

    int port_ = 1;
    std::optional<PortAddress> address_;
    std::optional<PortAddress> openedAddress_;
    LineSettings settings_;
    eOpModes rxEventMode_ = rxNormal;
    char messageStartChar_ = 2;
    char messageEndChar_ = 3;
    std::uint16_t messageAppendCount_ = 0;
    eNotifyErr notifyErrors_ = neDialog;
    int errorCode_ = 0;
    bool waitOnTxFull_ = true;
    bool waitTxComplete_ = true;

    bool active_ = false;
    bool cts_ = false;
    bool dsr_ = false;
    bool rlsd_ = false;
    MessageAssembler assembler_;
    std::uint64_t generation_ = 0; // one per opening, so stale posted events are dropped
    PortEvents pendingEvents_;
    bool eventPosted_ = false;
    std::unique_ptr<SerialTransport> transport_;
    bool connecting_ = false;
    Runner openingEndRunner_;
    std::unique_ptr<QSocketNotifier> openNotifier_;
    std::unique_ptr<QSocketNotifier> txNotifier_;
    QTimer txStall_;
    bool stallReported_ = false; // told once until the line moves again
    EventThread eventThread_;
};

} // namespace bw
