#pragma once
// Loopback TCP for tests: a port nobody listens on, and finding the port a server bound.

#include <string>
#include <sys/types.h>

namespace bw::test {

// A loopback port that is bound but not listening, for as long as the object lives: a
// connection to it is refused, and no other program can take the port meanwhile.
class UnusedTcpPort {
  public:
    UnusedTcpPort();
    ~UnusedTcpPort();
    UnusedTcpPort(const UnusedTcpPort&) = delete;
    UnusedTcpPort& operator=(const UnusedTcpPort&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// The TCP port a process listens on (the first one found), or 0 while it listens on none.
// For a server told to bind port 0 that does not say which port it got.
int ListeningTcpPort(pid_t pid);

} // namespace bw::test
