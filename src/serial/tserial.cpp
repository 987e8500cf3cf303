#include "serial/tserial.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/prompter.h"
#include "serial/port_map.h"
#include "serial/transport_factory.h"

namespace bw {

namespace {

constexpr int kValidBaudrates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};

} // namespace

TSerial::TSerial(Prompter* prompter, QObject* parent)
    : QObject(parent), prompter_(prompter),
      eventThread_(this, [this](const PortEvents& events) { Deliver(events); }) {
    txStall_.setSingleShot(true);
    connect(&txStall_, &QTimer::timeout, this, [this] { OutputStalled(); });
}

TSerial::~TSerial() {
    SetActive(false);
}

std::string TSerial::ErrorText(int code) {
    switch (code) {
    case kErrNotActive:
        return "The port is not active";
    case kErrStringTooLong:
        return "String too long for Tx buffer";
    case kErrUnknownHost:
        // The system's text for a name that does not resolve, and where that name comes from.
        return "Name or service not known\rCheck the host name in the port's address.";
    case EACCES:
        // The system's bare "Permission denied" leaves a new user stuck: say how to get access.
        return "Permission denied\rThis user may not open the serial port. Add the user to the "
               "'dialout' group (sudo usermod -aG dialout $USER), log out and in again, then "
               "turn the serial port on.";
    default:
        return std::strerror(code);
    }
}

void TSerial::SetPort(int port) {
    if (port == port_) return;
    port_ = port;
    Reopen();
}

void TSerial::SetAddress(std::optional<PortAddress> address) {
    if (address == address_) return;
    address_ = std::move(address);
    Reopen();
}

std::string TSerial::ProgramDir() const {
    return programDir_.empty() ? QCoreApplication::applicationDirPath().toStdString() : programDir_;
}

PortAddress TSerial::AddressOf(int port) const {
    if (address_) return *address_;
    return ResolvePort(port, LoadPortsConf(ProgramDir()), ListSerialDevices());
}

void TSerial::SetBaudrate(int baudrate) {
    if (std::find(std::begin(kValidBaudrates), std::end(kValidBaudrates), baudrate) ==
        std::end(kValidBaudrates)) {
        // Shown whatever NotifyErrors says.
        if (prompter_ != nullptr) ShowMessage(*prompter_, MsgKind::Error, "Baudrate is not valid");
        return;
    }
    if (baudrate == settings_.baudrate) return;
    settings_.baudrate = baudrate;
    Reopen();
}

void TSerial::SetParity(eParity parity) {
    if (parity == settings_.parity) return;
    settings_.parity = parity;
    Reopen();
}

void TSerial::SetDataBits(eDataBits bits) {
    if (bits == settings_.dataBits) return;
    settings_.dataBits = bits;
    Reopen();
}

void TSerial::SetStopBits(eStopBits bits) {
    if (bits == settings_.stopBits) return;
    settings_.stopBits = bits;
    Reopen();
}

void TSerial::SetRxQueueSize(std::uint16_t size) {
    settings_.rxQueueSize = size;
    Reopen(); // even when unchanged
}

void TSerial::SetTxQueueSize(std::uint16_t size) {
    settings_.txQueueSize = size;
    Reopen(); // even when unchanged
}

void TSerial::SetFlowMode(eFlowControl mode) {
    if (mode == settings_.flowMode) return;
    settings_.flowMode = mode;
    Reopen();
}

void TSerial::SetCheckParity(bool check) {
    if (check == settings_.checkParity) return;
    settings_.checkParity = check;
    Reopen();
}

void TSerial::SetTimeout(std::uint32_t ms) {
    if (ms == settings_.timeoutMs) return;
    settings_.timeoutMs = ms;
    Reopen();
}

void TSerial::Reopen() {
    if (active_) SetActive(true);
}

void TSerial::SetActive(bool active) {
    if (transport_) Close();
    if (active) Open();
}

void TSerial::Close() {
    if (active_) {
        if (trace_) trace_->Purged("rx tx");
        if (const int err = transport_->purge(true, true); err != 0) ReportSystemError(err);
        SetSignal(1, false); // DTR low, then RTS low
        SetSignal(0, false);
    }
    active_ = false;
    connecting_ = false;
    ++generation_;
    eventThread_.stop();
    openNotifier_.reset();
    txNotifier_.reset();
    txStall_.stop();
    stallReported_ = false;
    if (transport_) {
        transport_->setEventSink(nullptr);
        transport_->close();
        transport_.reset();
        if (trace_) trace_->PortClosed();
    }
    pendingEvents_ = PortEvents{};
    eventPosted_ = false;
}

std::unique_ptr<SerialTransport> TSerial::MakeTransport(const PortRequest& request) {
    if (factory_) return factory_(request);
    return CreateTransport(request.address, standInMaker_);
}

void TSerial::Open() {
    const PortRequest request{port_, AddressOf(port_)};
    openedAddress_ = request.address;
    std::unique_ptr<SerialTransport> transport = MakeTransport(request);
    if (!transport) {
        ReportSystemError(ENODEV);
        return;
    }
    transport->setWantTxEmpty(static_cast<bool>(OnTxEmpty));
    if (const int err = transport->open(settings_); err != 0) {
        ReportSystemError(err);
        return;
    }
    transport_ = std::move(transport);
    active_ = true;
    lineTraced_ = false;
    if (trace_) {
        trace_->PortOpened(transport_->name());
        TraceLineSettings();
    }
    assembler_ = MessageAssembler{};
    connecting_ = transport_->openFd() >= 0;
    if (connecting_) {
        openNotifier_ =
            std::make_unique<QSocketNotifier>(transport_->openFd(), QSocketNotifier::Read);
        connect(openNotifier_.get(), &QSocketNotifier::activated, this, [this] { OpeningEnded(); });
    }
    SetSignal(1, true); // DTR high, then RTS high
    SetSignal(0, true);
    if (!connecting_) StartEvents();
}

void TSerial::StartEvents() {
    if (transport_->eventFd() >= 0) {
        int err = 0;
        if (!eventThread_.start(*transport_, &err)) ReportSystemError(err);
    } else {
        const std::uint64_t generation = generation_;
        transport_->setEventSink(
            [this, generation](const PortEvents& events) { PostEvents(events, generation); });
    }
}

void TSerial::OpeningEnded() {
    // The descriptor stays readable: one notice is all there is to take. Let go of the notifier
    // only once its signal has returned.
    openNotifier_->setEnabled(false);
    openNotifier_.release()->deleteLater();
    const std::uint64_t generation = generation_;
    auto end = [this, generation] { EndOpening(generation); };
    if (openingEndRunner_)
        openingEndRunner_(end);
    else
        end();
}

void TSerial::EndOpening(std::uint64_t generation) {
    // Closed or opened again while this waited: that opening is over already.
    if (generation != generation_ || !connecting_) return;
    connecting_ = false;
    if (const int err = transport_->finishOpen(); err != 0) {
        // Nothing reached the line, so there are no lines to lower on closing.
        active_ = false;
        Close();
        ReportSystemError(err);
        if (OnOpenFailed) OnOpenFailed(*this);
        return;
    }
    StartEvents();
    WatchOutput(); // what was held may not all have fitted into the socket at once
}

void TSerial::PostEvents(const PortEvents& events, std::uint64_t generation) {
    if (generation != generation_) return;
    // Everything that arrives before the posted hand-over runs is one wake-up.
    pendingEvents_.ctsChanged |= events.ctsChanged;
    if (events.ctsChanged) pendingEvents_.ctsOn = events.ctsOn;
    pendingEvents_.dsrChanged |= events.dsrChanged;
    if (events.dsrChanged) pendingEvents_.dsrOn = events.dsrOn;
    pendingEvents_.rlsdChanged |= events.rlsdChanged;
    if (events.rlsdChanged) pendingEvents_.rlsdOn = events.rlsdOn;
    pendingEvents_.txEmpty |= events.txEmpty;
    pendingEvents_.breakSeen |= events.breakSeen;
    pendingEvents_.ring |= events.ring;
    pendingEvents_.rxChar |= events.rxChar;
    if (events.error != 0) pendingEvents_.error = events.error;
    if (eventPosted_) return;
    eventPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation != generation_) return;
            eventPosted_ = false;
            const PortEvents events = pendingEvents_;
            pendingEvents_ = PortEvents{};
            Deliver(events);
        },
        Qt::QueuedConnection);
}

void TSerial::Deliver(const PortEvents& events) {
    if (!active_) return;
    if (events.error != 0) ReportSystemError(events.error);
    // A handler may close the port; the events after it are then dropped.
    if (events.ctsChanged && active_) {
        cts_ = events.ctsOn;
        if (OnSignalChange) OnSignalChange(*this, CTS, cts_);
    }
    if (events.dsrChanged && active_) {
        dsr_ = events.dsrOn;
        if (OnSignalChange) OnSignalChange(*this, DSR, dsr_);
    }
    if (events.rlsdChanged && active_) {
        rlsd_ = events.rlsdOn;
        if (OnSignalChange) OnSignalChange(*this, RLSD, rlsd_);
    }
    if (events.txEmpty && active_ && OnTxEmpty) OnTxEmpty(*this);
    if (events.breakSeen && active_ && OnBreak) OnBreak(*this);
    if (events.ring && active_ && OnRing) OnRing(*this);
    // Replies the transport queued on its own (telnet negotiation) leave like any other output.
    WatchOutput();
    // A server acknowledges the settings some time after the opening, before its first data.
    if (trace_ && active_) TraceLineSettings();
    if (!events.rxChar || !active_) return;
    switch (rxEventMode_) {
    case rxNormal:
        if (OnRxData) OnRxData(*this); // once per wake-up: the handler drains the queue
        break;
    case rxMessage:
        // Read here, on the owner's thread, so reads never race the owner's writes.
        if (!OnMessage) break;
        for (std::uint8_t byte = 0; active_ && ReadByte(byte) == 1;) {
            if (auto message =
                    assembler_.feed(byte, messageStartChar_, messageEndChar_, messageAppendCount_))
                OnMessage(*this, *message);
        }
        break;
    }
}

void TSerial::ReportSystemError(int code) {
    errorCode_ = code;
    // The counterpart of "I/O pending": not a failure.
    if (code == EAGAIN || code == EINPROGRESS) return;
    switch (notifyErrors_) {
    case neDialog:
        if (prompter_ != nullptr) ShowMessage(*prompter_, MsgKind::Error, ErrorText(code));
        break;
    case neEvent:
        if (OnError) OnError(*this);
        break;
    case neNone:
        break;
    }
}

void TSerial::ReportInternalError(int code) {
    switch (notifyErrors_) {
    case neDialog:
        if (prompter_ != nullptr) ShowMessage(*prompter_, MsgKind::Error, ErrorText(code));
        break;
    case neEvent:
        if (OnError) {
            errorCode_ = code;
            OnError(*this);
        }
        break;
    case neNone:
        break;
    }
}

void TSerial::SendByte(std::uint8_t byte) {
    if (!active_) {
        ReportInternalError(kErrNotActive);
        return;
    }
    Write(&byte, 1);
}

void TSerial::SendString(const std::string& bytes) {
    if (!active_) {
        ReportInternalError(kErrNotActive);
        return;
    }
    if (waitOnTxFull_ && bytes.size() > static_cast<std::size_t>(settings_.txQueueSize)) {
        ReportInternalError(kErrStringTooLong);
        return;
    }
    if (bytes.empty()) return;
    Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string TSerial::AppliedSettings() {
    return active_ ? transport_->appliedSettings() : std::string();
}

void TSerial::TraceLineSettings() {
    if (lineTraced_) return;
    const std::string applied = transport_->appliedSettings();
    if (applied.empty()) return;
    trace_->LineSettings(applied);
    lineTraced_ = true;
}

void TSerial::Write(const std::uint8_t* data, std::size_t size) {
    if (trace_) trace_->Sent(data, size);
    if (const int err = transport_->write(data, size); err != 0) ReportSystemError(err);
    WatchOutput();
}

void TSerial::WatchOutput() {
    // While the port is opening, its transport holds everything; no line can stall yet.
    if (!active_ || !transport_ || connecting_) return;
    if (transport_->queued() == 0) {
        if (txNotifier_) txNotifier_->setEnabled(false);
        txStall_.stop();
        stallReported_ = false;
        return;
    }
    if (!txNotifier_ && transport_->writeFd() >= 0) {
        txNotifier_ =
            std::make_unique<QSocketNotifier>(transport_->writeFd(), QSocketNotifier::Write);
        connect(txNotifier_.get(), &QSocketNotifier::activated, this, [this] { DrainOutput(); });
    }
    if (txNotifier_) txNotifier_->setEnabled(true);
    if (!txStall_.isActive() && !stallReported_)
        txStall_.start(static_cast<int>(settings_.timeoutMs));
}

void TSerial::DrainOutput() {
    if (!active_) return;
    const std::size_t before = transport_->queued();
    if (const int err = transport_->flush(); err != 0) ReportSystemError(err);
    if (!active_) return;                // an error handler closed the port
    if (transport_->queued() < before) { // the line moves: the time starts again
        txStall_.stop();
        stallReported_ = false;
    }
    WatchOutput();
}

void TSerial::OutputStalled() {
    if (!active_ || transport_->queued() == 0) return;
    // Drop what waits (where the transport can), so the next command does not queue behind it.
    stallReported_ = true;
    if (const int err = transport_->purge(false, true); err != 0) ReportSystemError(err);
    if (active_) WatchOutput();
    ReportSystemError(ETIMEDOUT);
}

int TSerial::ReadByte(std::uint8_t& byte) {
    if (!active_) {
        ReportInternalError(kErrNotActive);
        return 0;
    }
    std::uint8_t got = 0;
    std::size_t count = 0;
    if (const int err = transport_->read(&got, 1, &count); err != 0) {
        ReportSystemError(err);
        return 0;
    }
    if (count == 1) byte = got;
    return static_cast<int>(count);
}

void TSerial::PurgeReceive() {
    if (!active_) {
        ReportInternalError(kErrNotActive);
        return;
    }
    if (trace_) trace_->Purged("rx");
    // Aborts pending reads only; reads here never pend, and the receive queue is kept.
}

void TSerial::SetSignal(int line, bool on) {
    if (!active_) {
        ReportInternalError(kErrNotActive);
        return;
    }
    // The result is not checked: a device without modem lines simply has none to set.
    if (trace_ && (line == 0 || line == 1)) trace_->ModemLine(line == 0 ? "rts" : "dtr", on);
    if (line == 0) transport_->setLine(ModemLine::Rts, on);
    if (line == 1) transport_->setLine(ModemLine::Dtr, on);
    WatchOutput(); // a transport that sends the change in-band may have queued it
}

int TSerial::RxWaiting() {
    if (!active_) return 0;
    int count = 0;
    if (const int err = transport_->rxWaiting(&count); err != 0) ReportSystemError(err);
    return count;
}

int TSerial::TxWaiting() {
    if (!active_) return 0;
    int count = 0;
    if (const int err = transport_->txWaiting(&count); err != 0) ReportSystemError(err);
    return count;
}

} // namespace bw
