#pragma once
// A pseudo-terminal pair: the slave is the port under test, the master plays the far end of the
// line (a board), which can also go away.

#include <string>

namespace bw::test {

class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0 && !slave_.empty(); }
    int master() const { return master_; }
    const std::string& slave() const { return slave_; }

    // The far end sends bytes (waits while the terminal's queue is full).
    void send(const std::string& bytes) const;
    // Reads until `count` bytes came or the limit passed.
    std::string receive(std::size_t count, int limitMs = 5000) const;
    // The far end goes away: the slave sees a hang-up.
    void closeMaster();

  private:
    int master_ = -1;
    std::string slave_;
};

// The descriptor this process holds open on `path` (the port's own one), or -1.
int OpenDescriptorOn(const std::string& path);

// The line rate a terminal descriptor is set to, as the kernel keeps it (termios2, so a rate
// without a B-constant shows as itself); -1 when it cannot be read. On a pseudo-terminal the
// master reads the slave's settings, as a board at the far end of the line would meet them.
int LineRate(int fd);

} // namespace bw::test
