#pragma once
// What every command of burnwell-cli gets: the parsed options and the prompter that answers the
// program's questions.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/program_dir.h"
#include "common/prompter.h"

namespace bw::cli {

// Exit status of burnwell-cli.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1, // the operation failed or was refused
    kExitUsage = 2,  // the command line is wrong
};

enum class AnswerPolicy { AskTerminal, AlwaysYes, AlwaysNo };

struct CliOptions {
    std::string dir;  // program directory; empty: the executable's directory
    int model = -1;   // programmer model 0..5; -1: from pro.dat, else 1
    std::string chip; // chip name as given
    AnswerPolicy answers = AnswerPolicy::AskTerminal;
    bool json = false;
    bool eepromOverride = false;
    std::string port;   // number, device path, rfc2217://host:port or sim
    std::string output; // -o
    bool ignoreBlankCheck = false;
    bool icsp = false;
    std::string calStyle; // prompt | insert | file; empty: from pro.dat
    int count = -1;       // --count N of auto; -1: until stopped
    std::string command;
    std::vector<std::string> args; // the command's positional arguments
};

// Shows every message on stderr ("\r" turned into line breaks) and answers questions by policy:
// --yes, --no, or the terminal; without a terminal No, or Cancel where offered.
class CliPrompter : public Prompter {
  public:
    CliPrompter(AnswerPolicy policy, std::ostream& err);
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override;

  private:
    AnswerPolicy policy_;
    std::ostream& err_;
};

std::string MessageForTerminal(const std::string& text);

struct CliContext {
    CliOptions options;
    std::string programDir; // resolved, with a trailing '/'
    ProgramPaths paths;     // where chipinfo.cid is read and pro.dat is read and written
    Prompter& prompter;
    std::ostream& out;
    std::ostream& err;
};

} // namespace bw::cli
