#include "cli/cli_prompter.h"

#include <QJsonObject>
#include <array>
#include <cerrno>
#include <iostream>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>

#include "cli/cli_context.h"

namespace bw::cli {

bool IsContinueAnywayQuestion(const std::string& text) {
    constexpr std::array kMarks{
        std::string_view("Continue anyway?"),                          // unrecognised chip ID
        std::string_view("code protection that cannot be erased"),     // one-time protection
        std::string_view("Data will be truncated. Continue loading?"), // file of another core
        std::string_view("Continue programming with new data?"),       // calibration differs
    };
    for (std::string_view mark : kMarks)
        if (text.find(mark) != std::string::npos) return true;
    return false;
}

bool AsksForTheFuseEditor(const std::string& text) {
    return text.find("Do you wish to edit the fuses before programming?") != std::string::npos;
}

MsgAnswer CarefulAnswer(MsgButtons buttons) {
    return buttons == MsgButtons::YesNoCancel ? MsgAnswer::Cancel : MsgAnswer::No;
}

std::optional<MsgAnswer> OptionAnswer(const std::string& text, MsgButtons buttons,
                                      AnswerPolicy answers, bool force) {
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    if (IsContinueAnywayQuestion(text)) {
        if (force) return MsgAnswer::Yes;
        switch (answers) {
        case AnswerPolicy::AlwaysNo:
            return MsgAnswer::No;
        case AnswerPolicy::AlwaysYes: // not enough here: the terminal, or the careful answer
        case AnswerPolicy::AskTerminal:
            return std::nullopt;
        }
        return std::nullopt;
    }
    switch (answers) {
    case AnswerPolicy::AlwaysYes:
        return MsgAnswer::Yes;
    case AnswerPolicy::AlwaysNo:
        return MsgAnswer::No;
    case AnswerPolicy::AskTerminal:
        return std::nullopt;
    }
    return std::nullopt;
}

bool IsResultText(const std::string& text) {
    constexpr std::array kStarts{
        std::string_view("Blank Results"),   std::string_view("ROM error at"),
        std::string_view("EEPROM error at"), std::string_view("ID error"),
        std::string_view("Fuse error"),      std::string_view("ROM programming error at"),
        std::string_view("Burnwell: P018"),  std::string_view("Data verified"),
        std::string_view("Debug Vector"),
    };
    for (std::string_view start : kStarts)
        if (text.rfind(start, 0) == 0) return true;
    // The chip information box starts with the chip's name in brackets.
    return text.rfind("[", 0) == 0 && text.find("Chip ID = ") != std::string::npos;
}

std::string WithPortName(const std::string& text, const std::string& portName) {
    if (portName.empty()) return text;
    std::string out = text;
    for (std::string_view com : {std::string_view("COM Port"), std::string_view("COM port")}) {
        for (std::size_t at = out.find(com); at != std::string::npos;
             at = out.find(com, at + portName.size() + 5))
            out.replace(at, com.size(), "port " + portName);
    }
    return out;
}

std::string MessageForTerminal(const std::string& text) {
    return PrintableText(text);
}

namespace {

const char* KindName(MsgKind kind) {
    switch (kind) {
    case MsgKind::Information:
        return "information";
    case MsgKind::Error:
        return "error";
    case MsgKind::Confirmation:
        return "confirmation";
    case MsgKind::Warning:
        return "warning";
    }
    return "?";
}

const char* AnswerName(MsgAnswer a) {
    switch (a) {
    case MsgAnswer::Ok:
        return "ok";
    case MsgAnswer::Yes:
        return "yes";
    case MsgAnswer::No:
        return "no";
    case MsgAnswer::Cancel:
        return "cancel";
    }
    return "?";
}

enum class TerminalRead { Line, End, Interrupted };

// One line typed at the terminal. Waits on the interrupt's descriptor as well: a blocking read
// would only see Ctrl-C after the user has answered.
TerminalRead ReadTerminalLine(int interruptFd, std::string& line) {
    line.clear();
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptFd, POLLIN, 0}};
        if (::poll(fds, interruptFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue; // the signal's byte is in the pipe by now
            return TerminalRead::End;
        }
        if (interruptFd >= 0 && (fds[1].revents & POLLIN)) return TerminalRead::Interrupted;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return TerminalRead::End;
        if (c == '\n') return TerminalRead::Line;
        line += c;
    }
}

// The terminal's answer; nullopt when Ctrl-C came first.
std::optional<MsgAnswer> AskTerminal(std::ostream& err, bool cancel, int interruptFd) {
    for (;;) {
        err << (cancel ? "[y]es, [n]o or [c]ancel? " : "[y]es or [n]o? ") << std::flush;
        std::string line;
        switch (ReadTerminalLine(interruptFd, line)) {
        case TerminalRead::Interrupted:
            err << '\n' << std::flush;
            return std::nullopt;
        case TerminalRead::End:
            return cancel ? MsgAnswer::Cancel : MsgAnswer::No;
        case TerminalRead::Line:
            break;
        }
        if (line == "y" || line == "Y" || line == "yes") return MsgAnswer::Yes;
        if (line == "n" || line == "N" || line == "no") return MsgAnswer::No;
        if (cancel && (line == "c" || line == "C" || line == "cancel")) return MsgAnswer::Cancel;
    }
}

} // namespace

CliPrompter::CliPrompter(const CliOptions& options, std::ostream& out, std::ostream& err)
    : options_(options), out_(out), err_(err) {}

MsgAnswer CliPrompter::ask(MsgKind kind, const std::string& given, MsgButtons buttons) {
    const std::string text = WithPortName(given, portName_);
    const bool question = buttons != MsgButtons::Ok;
    const bool cancel = buttons == MsgButtons::YesNoCancel;
    const std::optional<MsgAnswer> byOptions =
        OptionAnswer(text, buttons, options_.answers, options_.force);
    // A terminal is asked only when no option answers, stdout is not a script's JSON stream and
    // no other board would stop behind the question.
    const bool askTerminal =
        !byOptions && !options_.json && boardTag_.empty() && ::isatty(STDIN_FILENO);
    const MsgAnswer answer = byOptions.value_or(CarefulAnswer(buttons));

    if (options_.json) {
        QJsonObject line{{"type", "message"}, {"kind", KindName(kind)}, {"text", JsonText(text)}};
        if (question) line.insert("answer", AnswerName(answer));
        if (!boardTag_.empty()) line.insert("port", JsonText(boardTag_));
        out_ << JsonLine(line) << std::flush;
        return answer;
    }
    std::ostream& stream = IsResultText(text) ? out_ : err_;
    if (!boardTag_.empty()) stream << '[' << PrintableText(boardTag_) << "] ";
    stream << PrintableText(text) << '\n' << std::flush;
    if (!question) return answer;
    if (askTerminal) {
        for (;;) {
            const std::optional<MsgAnswer> typed = AskTerminal(err_, cancel, interruptFd_);
            if (!typed) {
                // Ctrl-C: the careful answer stops what the question would let go on, and the
                // interrupt cancels the rest as soon as the question has returned.
                if (takeInterrupt_) takeInterrupt_();
                return CarefulAnswer(buttons);
            }
            if (*typed == MsgAnswer::Yes && AsksForTheFuseEditor(text)) {
                err_ << "burnwell-cli has no fuse editor: set the fuses in the HEX file and "
                        "cancel, or answer No to program the erased values.\n";
                continue;
            }
            return *typed;
        }
    }
    err_ << "-> " << (answer == MsgAnswer::Yes ? "Yes" : answer == MsgAnswer::No ? "No" : "Cancel");
    if (IsContinueAnywayQuestion(text) && !options_.force) err_ << " (--force answers Yes)";
    // Yes asks for a window the command line has not: the fuses go as they are.
    if (answer == MsgAnswer::Yes && AsksForTheFuseEditor(text))
        err_ << " (no fuse editor here: the erased values are programmed)";
    err_ << '\n' << std::flush;
    return answer;
}

} // namespace bw::cli
