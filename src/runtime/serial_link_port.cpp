#include "runtime/serial_link_port.h"

#include <string>
#include <vector>

namespace bw {

SerialLinkPort::SerialLinkPort(TSerial& serial) : serial_(serial) {
    // Every board of the family runs its line at 19200 baud, 8 data bits, no parity, 1 stop bit.
    serial_.SetBaudrate(19200);
    serial_.SetDataBits(d8bit);
    serial_.SetCheckParity(false);
    serial_.SetWaitOnTxFull(true);
    serial_.OnRxData = [this](TSerial&) { rxData(); };
    serial_.OnOpenFailed = [this](TSerial&) {
        if (failed_) failed_();
    };
}

bool SerialLinkPort::open(int portNumber) {
    if (serial_.Active()) serial_.SetActive(false);
    serial_.SetPort(portNumber);
    serial_.SetActive(true);
    return serial_.Active();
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
