// Only the kernel's own termios definitions here: they cannot share a file with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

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
