#include <iostream>
#include <string>
#include <unistd.h>

#include "cli/cli_context.h"

namespace bw::cli {

std::string MessageForTerminal(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

CliPrompter::CliPrompter(AnswerPolicy policy, std::ostream& err) : policy_(policy), err_(err) {}

MsgAnswer CliPrompter::ask(MsgKind kind, const std::string& text, MsgButtons buttons) {
    (void)kind;
    err_ << MessageForTerminal(text) << '\n';
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        break;
    }
    const bool cancel = buttons == MsgButtons::YesNoCancel;
    switch (policy_) {
    case AnswerPolicy::AlwaysYes:
        err_ << "-> Yes\n";
        return MsgAnswer::Yes;
    case AnswerPolicy::AlwaysNo:
        err_ << "-> No\n";
        return MsgAnswer::No;
    case AnswerPolicy::AskTerminal:
        break;
    }
    if (!::isatty(STDIN_FILENO)) {
        err_ << (cancel ? "-> Cancel\n" : "-> No\n");
        return cancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    for (;;) {
        err_ << (cancel ? "[y]es, [n]o or [c]ancel? " : "[y]es or [n]o? ") << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) return cancel ? MsgAnswer::Cancel : MsgAnswer::No;
        if (line == "y" || line == "Y" || line == "yes") return MsgAnswer::Yes;
        if (line == "n" || line == "N" || line == "no") return MsgAnswer::No;
        if (cancel && (line == "c" || line == "C" || line == "cancel")) return MsgAnswer::Cancel;
    }
}

} // namespace bw::cli
