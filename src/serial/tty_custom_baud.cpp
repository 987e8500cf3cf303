// Only the kernel's own termios definitions here: they cannot share a file with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>
#include <string>

namespace bw {

int SetCustomBaudrate(int fd, int baudrate) {
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0) return errno;
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag |= BOTHER;
    tio.c_cflag &= ~(CBAUD << IBSHIFT); // input rate follows the output rate
    tio.c_ispeed = static_cast<speed_t>(baudrate);
    tio.c_ospeed = static_cast<speed_t>(baudrate);
    if (ioctl(fd, TCSETS2, &tio) != 0) return errno;
    return 0;
}

} // namespace bw

namespace bw {

std::string ReadBackLineSettings(int fd) {
    struct termios2 tio;
    if (ioctl(fd, TCGETS2, &tio) != 0) return {};
    int bits = 8;
    switch (tio.c_cflag & CSIZE) {
    case CS5: bits = 5; break;
    case CS6: bits = 6; break;
    case CS7: bits = 7; break;
    default: bits = 8; break;
    }
    const char parity = (tio.c_cflag & PARENB) == 0 ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    std::string text = std::to_string(tio.c_ospeed) + " " + std::to_string(bits) + parity +
                       ((tio.c_cflag & CSTOPB) ? "2" : "1");
    if (tio.c_cflag & CRTSCTS) text += " rtscts";
    if (tio.c_iflag & (IXON | IXOFF)) text += " xonxoff";
    return text;
}

} // namespace bw
