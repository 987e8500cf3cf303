// burnwell-boardsim: the stand-in programmer board as a program, served over RFC 2217 on
// loopback or on a pseudo-terminal.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "boardsim/board.h"
#include "boardsim/board_cli.h"
#include "boardsim/serve.h"

namespace {

volatile std::sig_atomic_t g_stop = 0; // set by SIGINT and SIGTERM only

void OnSignal(int) {
    g_stop = 1;
}

void CatchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: poll() returns and the loop sees the flag
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto setup = bw::sim::ParseBoardCommandLine(args, &error);
    if (!setup) {
        std::cerr << "burnwell-boardsim: " << error << "\n" << bw::sim::BoardCommandLineHelp();
        return 2;
    }
    if (setup->help) {
        std::cout << bw::sim::BoardCommandLineHelp();
        return 0;
    }
    bw::sim::Board board(setup->board);
    if (!setup->hexIn.empty() && !board.loadHex(setup->hexIn, &error)) {
        std::cerr << "burnwell-boardsim: " << error << "\n";
        return 1;
    }
    board.chip().setCodeProtected(setup->startProtected);
    CatchStopSignals();
    const int rc = setup->pty
                       ? bw::sim::ServePty(board, setup->serve, std::cout, std::cerr, g_stop)
                       : bw::sim::ServeRfc2217(board, setup->serve, std::cout, std::cerr, g_stop);
    std::cerr << "burnwell-boardsim: " << board.bytesFromHost() << " bytes from the host, "
              << board.bytesToHost() << " bytes to the host\n";
    if (!setup->hexOut.empty() && !board.dumpHex(setup->hexOut, &error)) {
        std::cerr << "burnwell-boardsim: " << setup->hexOut << ": " << error << "\n";
        return 1;
    }
    return rc;
}
