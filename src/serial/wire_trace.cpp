#include "serial/wire_trace.h"

#include <cerrno>
#include <cstring>

namespace bw {

std::unique_ptr<WireTrace> WireTrace::Open(const std::string& path, std::string* error) {
    if (path == "-") return std::unique_ptr<WireTrace>(new WireTrace(stderr, false));
    std::FILE* f = std::fopen(path.c_str(), "we");
    if (f == nullptr) {
        if (error) *error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<WireTrace>(new WireTrace(f, true));
}

WireTrace::WireTrace(std::FILE* out) : WireTrace(out, false) {}

WireTrace::WireTrace(std::FILE* out, bool owned)
    : out_(out), owned_(owned), origin_(std::chrono::steady_clock::now()) {}

WireTrace::~WireTrace() {
    if (owned_) std::fclose(out_);
}

void WireTrace::PortOpened(const std::string& device) {
    origin_ = std::chrono::steady_clock::now();
    Line("open", device);
}

void WireTrace::PortClosed() {
    Line("close", "");
}

void WireTrace::LineSettings(const std::string& applied) {
    Line("line", applied);
}

void WireTrace::ModemLine(const char* line, bool on) {
    Line(line, on ? "1" : "0");
}

void WireTrace::Purged(const char* what) {
    Line("purge", what);
}

void WireTrace::Sent(const std::uint8_t* data, std::size_t size) {
    Bytes("tx", data, size);
}

void WireTrace::Received(const std::uint8_t* data, std::size_t size) {
    Bytes("rx", data, size);
}

void WireTrace::Event(const char* word, const std::string& text) {
    Line(word, text);
}

void WireTrace::Bytes(const char* word, const std::uint8_t* data, std::size_t size) {
    Line(word, std::to_string(size) + " " + HexWithAscii(data, size));
}

void WireTrace::Line(const char* word, const std::string& text) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - origin_)
                        .count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%9lld ", static_cast<long long>(us));
    buffer_.assign(stamp);
    buffer_ += word;
    if (!text.empty()) buffer_ += ' ' + text;
    buffer_ += '\n';
    // One write a line, flushed: a trace of a run that hangs or is killed ends where it stopped.
    std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
    std::fflush(out_);
}

std::string HexWithAscii(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex, ascii;
    hex.reserve(size * 3);
    ascii.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0) hex += ' ';
        hex += kDigits[data[i] >> 4];
        hex += kDigits[data[i] & 0x0F];
        ascii += data[i] >= 0x20 && data[i] < 0x7F ? static_cast<char>(data[i]) : '.';
    }
    return hex + " |" + ascii + "|";
}

} // namespace bw
