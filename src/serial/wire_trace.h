#pragma once
// The wire trace: one text line per event on the link, for a user to attach to a report. Each
// line starts with the microseconds since the port opened (a monotonic clock; before the first
// opening, since the trace began) and a word naming the event:
//
//        0 open /dev/ttyUSB0
//       35 line 19200 8N1 (read back from the driver)
//       40 dtr 0
//  1000210 dtr 1
//  1012977 rx 2 42 01 |B.|
//  1013020 state 0
//  1013101 tx 3 50 15 01 |P..|
//
// Words: open, close, line, dtr, rts, purge, tx, rx, state, watchdog, command, outcome, note.
// tx and rx give the count, the bytes in hex and the bytes as ASCII between bars ('.' for a
// byte outside 0x20..0x7E); bytes received in one read stay one line. Nothing but what went
// over the line and the program's own events is written.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace bw {

class WireTrace {
  public:
    // Writes to path, or to standard error for "-". nullptr with the reason in *error when the
    // file cannot be made.
    static std::unique_ptr<WireTrace> Open(const std::string& path, std::string* error);
    // Writes to out, which the trace neither closes nor owns.
    explicit WireTrace(std::FILE* out);
    ~WireTrace();
    WireTrace(const WireTrace&) = delete;
    WireTrace& operator=(const WireTrace&) = delete;

    void PortOpened(const std::string& device); // the clock starts again at 0
    void PortClosed();
    void LineSettings(const std::string& applied);
    void ModemLine(const char* line, bool on);
    void Purged(const char* what);
    void Sent(const std::uint8_t* data, std::size_t size);
    void Received(const std::uint8_t* data, std::size_t size);
    void Event(const char* word, const std::string& text);

  private:
    WireTrace(std::FILE* out, bool owned);
    void Line(const char* word, const std::string& text);
    void Bytes(const char* word, const std::uint8_t* data, std::size_t size);

    std::FILE* out_;
    bool owned_;
    std::chrono::steady_clock::time_point origin_;
    std::string buffer_;
};

// "0a 42 |.B|": bytes as hex with their ASCII beside them, as the trace writes them.
std::string HexWithAscii(const std::uint8_t* data, std::size_t size);

} // namespace bw
