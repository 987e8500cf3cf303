#pragma once
// The framing of the host's serial line, as the stand-in board meets it.

#include <string>

namespace bw::sim {

// The board's UART runs at 19200 baud, 8 data bits, no parity, 1 stop bit (the defaults); on any
// other framing neither side makes sense of the other's bytes.
struct LineFormat {
    int baud = 19200;
    int dataBits = 8;
    char parity = 'N'; // N, O, E, M or S; '?' when the host's setting is not one of them
    int stopBits = 1;  // 1 or 2; 15 for one and a half
    bool operator==(const LineFormat&) const = default;
};

std::string LineFormatText(const LineFormat& line); // "19200 8N1"

// The line a terminal is set to. On a pseudo-terminal the master reads the slave's settings,
// which is what the far end of a real line would meet. Baud 0 when it cannot be read.
LineFormat TerminalLine(int fd);

} // namespace bw::sim
