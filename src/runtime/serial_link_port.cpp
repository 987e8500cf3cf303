#include "runtime/serial_link_port.h"

#include <string>
#include <vector>

#include "common/prompter.h"

namespace bw {

SerialLinkPort::SerialLinkPort(TSerial& serial, Prompter* prompter)
    : serial_(serial), prompter_(prompter) {
    // Every board of the family runs its line at 19200 baud, 8 data bits, no parity, 1 stop bit.
    serial_.SetBaudrate(19200);
    serial_.SetDataBits(d8bit);
    serial_.SetCheckParity(false);
    serial_.SetWaitOnTxFull(true);
    serial_.OnRxData = [this](TSerial&) { rxData(); };
    // Errors come as events: an opening that fails is told once, by the link, with the port's
    // name and this reason.
    serial_.SetNotifyErrors(neEvent);
    serial_.OnError = [this](TSerial&) { portError(); };
    serial_.OnOpenFailed = [this](TSerial& s) {
        openError_ = s.ErrorCode();
        if (failed_) failed_();
    };
}

void SerialLinkPort::portError() {
    const int code = serial_.ErrorCode();
    // An opening that fails, now or over the network a moment later, leaves the port inactive.
    if (opening_ || !serial_.Active()) {
        if (opening_ && openError_ == 0) openError_ = code;
        return;
    }
    if (prompter_) ShowMessage(*prompter_, MsgKind::Error, TSerial::ErrorText(code));
}

bool SerialLinkPort::open(int portNumber) {
    if (serial_.Active()) serial_.SetActive(false);
    serial_.SetPort(portNumber);
    openError_ = 0;
    opening_ = true;
    serial_.SetActive(true);
    opening_ = false;
    if (serial_.Active() && openError_ != 0) {
        // A step of opening that failed while the port still opened is reported as before.
        if (prompter_) ShowMessage(*prompter_, MsgKind::Error, TSerial::ErrorText(openError_));
        openError_ = 0;
    }
    return serial_.Active();
}

std::string SerialLinkPort::openFailure() const {
    if (openError_ == 0) return {};
    const std::string reason = TSerial::ErrorText(openError_);
    const std::string name = namer_ ? namer_(serial_.Port()) : std::string();
    return name.empty() ? reason : name + ": " + reason;
}

void SerialLinkPort::close() {
    if (serial_.Active()) serial_.SetActive(false);
}

void SerialLinkPort::send(const std::uint8_t* data, std::size_t size) {
    if (sent_) sent_();
    if (size == 1)
        serial_.SendByte(data[0]);
    else
        serial_.SendString(std::string(reinterpret_cast<const char*>(data), size));
}

void SerialLinkPort::setDtr(bool on) {
    if (serial_.Active()) serial_.SetSignal(1, on);
}

void SerialLinkPort::setRts(bool on) {
    if (serial_.Active()) serial_.SetSignal(0, on);
}

void SerialLinkPort::purgeReceive() {
    if (serial_.Active()) serial_.PurgeReceive();
}

void SerialLinkPort::rxData() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t byte = 0;
    while (serial_.Active() && serial_.ReadByte(byte) == 1)
        bytes.push_back(byte);
    if (bytes.empty()) return;
    lastReceive_ = std::chrono::steady_clock::now();
    if (WireTrace* trace = serial_.Trace()) trace->Received(bytes.data(), bytes.size());
    if (handler_) handler_(bytes.data(), bytes.size());
}

} // namespace bw
