#include "cli/cli_prompter.h"

#include <QJsonObject>
#include <array>
#include <iostream>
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

MsgAnswer AskTerminal(std::ostream& err, bool cancel) {
    for (;;) {
        err << (cancel ? "[y]es, [n]o or [c]ancel? " : "[y]es or [n]o? ") << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) return cancel ? MsgAnswer::Cancel : MsgAnswer::No;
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
    const bool risky = question && IsContinueAnywayQuestion(text);
    // A terminal is asked only when no flag answers and stdout is not a script's JSON stream.
    const bool flagAnswers = risky ? options_.force : options_.answers != AnswerPolicy::AskTerminal;
    const bool askTerminal =
        question && !flagAnswers && !options_.json && boardTag_.empty() && ::isatty(STDIN_FILENO);
    MsgAnswer answer = MsgAnswer::Ok;
    if (question && !askTerminal) {
        if (risky)
            answer = options_.force ? MsgAnswer::Yes : MsgAnswer::No;
        else if (options_.answers == AnswerPolicy::AlwaysYes)
            answer = MsgAnswer::Yes;
        else if (options_.answers == AnswerPolicy::AlwaysNo || !cancel)
            answer = MsgAnswer::No;
        else
            answer = MsgAnswer::Cancel;
    }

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
    if (askTerminal) return AskTerminal(err_, cancel);
    err_ << "-> " << (answer == MsgAnswer::Yes ? "Yes" : answer == MsgAnswer::No ? "No" : "Cancel");
    if (risky && !options_.force) err_ << " (--force answers Yes)";
    err_ << '\n' << std::flush;
    return answer;
}

} // namespace bw::cli
