// Only the kernel's own termios definitions here (termios2 gives any rate as itself, also one
// set without a B-constant); they cannot share a file with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "boardsim/line_format.h"

namespace bw::sim {

std::string LineFormatText(const LineFormat& line) {
    const std::string stop = line.stopBits == 15 ? "1.5" : std::to_string(line.stopBits);
    return std::to_string(line.baud) + " " + std::to_string(line.dataBits) + line.parity + stop;
}

LineFormat TerminalLine(int fd) {
    struct termios2 tio {};
    if (::ioctl(fd, TCGETS2, &tio) != 0) return LineFormat{0, 0, '?', 0};
    LineFormat line;
    line.baud = static_cast<int>(tio.c_ospeed);
    switch (tio.c_cflag & CSIZE) {
    case CS5:
        line.dataBits = 5;
        break;
    case CS6:
        line.dataBits = 6;
        break;
    case CS7:
        line.dataBits = 7;
        break;
    default:
        line.dataBits = 8;
        break;
    }
    line.parity = 'N';
    if (tio.c_cflag & PARENB) {
        const bool stick = (tio.c_cflag & CMSPAR) != 0;
        const bool odd = (tio.c_cflag & PARODD) != 0;
        line.parity = stick ? (odd ? 'M' : 'S') : (odd ? 'O' : 'E');
    }
    line.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

} // namespace bw::sim
