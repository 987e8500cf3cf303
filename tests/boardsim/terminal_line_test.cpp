// The line a host's port is set to, as the stand-in reads it from the far end of a
// pseudo-terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "boardsim/line_format.h"
#include "support/pty.h"

namespace bw::sim {
namespace {

TEST(TerminalLine, TheMasterReadsWhatTheHostSetOnTheSlave) {
    bw::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const int slave = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    const struct {
        speed_t speed;
        tcflag_t stop;
        const char* line;
    } cases[] = {
        {B9600, 0, "9600 8N1"},
        {B19200, 0, "19200 8N1"},
        {B19200, CSTOPB, "19200 8N2"},
        {B115200, 0, "115200 8N1"},
    };
    for (const auto& c : cases) {
        termios tio{};
        ASSERT_EQ(::tcgetattr(slave, &tio), 0);
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, c.speed);
        tio.c_cflag = (tio.c_cflag & ~CSTOPB) | c.stop;
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &tio), 0);
        EXPECT_EQ(LineFormatText(TerminalLine(pty.master())), c.line);
        EXPECT_EQ(TerminalLine(pty.master()) == LineFormat{}, std::string(c.line) == "19200 8N1");
    }
    ::close(slave);
    EXPECT_EQ(TerminalLine(-1).baud, 0); // nothing to read: not the board's line
}

} // namespace
} // namespace bw::sim
