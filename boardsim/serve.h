#pragma once
// Serving the stand-in board to a host program: RFC 2217 on a loopback TCP port, or a
// pseudo-terminal. One host at a time; a single thread waits with poll() and ticks the board.

#include <csignal>
#include <ostream>

#include "boardsim/board.h"

namespace bw::sim {

struct ServeOptions {
    int port = 0;      // 0: any free port
    bool pace = false; // carry bytes at the rate of the real line
    int tickMs = 10;   // the board's clock ticks (one socket poll each) this often
    // A pseudo-terminal carries no DTR: the board announces itself this long after a host opens
    // the terminal, as if the host's first reset pulse (1000 ms) had reached it.
    int ptyAnnounceMs = 1100;
};

// Both print one line when ready ("listening on rfc2217://127.0.0.1:PORT" or
// "listening on pty PATH"), run until `stop` becomes non-zero, and return 0, or print the reason
// to `err` and return 1 when the port cannot be set up.
int ServeRfc2217(Board& board, const ServeOptions& options, std::ostream& out, std::ostream& err,
                 const volatile std::sig_atomic_t& stop);
int ServePty(Board& board, const ServeOptions& options, std::ostream& out, std::ostream& err,
             const volatile std::sig_atomic_t& stop);

} // namespace bw::sim
