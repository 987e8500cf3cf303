#pragma once
// The command line of burnwell-boardsim, parsed into board and server options.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "boardsim/board.h"
#include "boardsim/serve.h"
#include "common/option_doc.h"

namespace bw::sim {

struct BoardSetup {
    BoardOptions board;
    ServeOptions serve;
    bool pty = false;
    bool help = false;
    bool startProtected = false; // --protected: the chip starts code-protected
    std::string hexIn;           // --hex: loaded into the chip at start
    std::string hexOut;          // --dump: the chip written here on exit
    std::string chipName;        // --chip: the chip record shapes the chip
    std::string chipInfoPath;    // --chipinfo: the chip file (default: beside the program)
};

// nullopt with a reason in *error for an unknown option or a bad value. A --chip is looked up
// here too: its record shapes the chip, and shape options after it change that shape.
std::optional<BoardSetup> ParseBoardCommandLine(const std::vector<std::string>& args,
                                                std::string* error);
std::string BoardCommandLineHelp();
// Every option, in the order the help, the manual page and shell completion list them.
std::span<const OptionDoc> BoardOptionTable();

} // namespace bw::sim
