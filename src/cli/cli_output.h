#pragma once
// Where burnwell-cli's words go. Results go to stdout and everything else to stderr; with --json,
// stdout carries one JSON object per line instead, and the last line is always the one result
// line that names the operation, its outcome and the exit status.

#include <QJsonObject>
#include <iosfwd>
#include <optional>
#include <string>

namespace bw::cli {

// Text made safe for a terminal or a JSON string: "\r" and "\r\n" become line breaks, other
// control characters and bytes that are not UTF-8 are shown as \xNN, so a file's contents quoted
// in a message can neither drive the terminal nor break the output.
std::string PrintableText(const std::string& text);

// One JSON object, compact, followed by "\n".
std::string JsonLine(const QJsonObject& object);
QString JsonText(const std::string& text); // PrintableText as a JSON string value

// The outcome name a bare exit status stands for.
const char* OutcomeForExit(int exitStatus);

class CliOutput {
  public:
    CliOutput(bool json, std::ostream& out, std::ostream& err);

    bool Json() const { return json_; }
    // Messages of the command line itself (a missing file, a usage error, a warning).
    void Error(const std::string& text) { Note("error", text); }
    void Warning(const std::string& text) { Note("warning", text); }
    void Line(const QJsonObject& object); // JSON mode only
    // The operation the result line names and the outcome the program reported for it; the last
    // one recorded wins. `exitStatus` is the status that outcome leads to.
    void Record(std::string operation, std::string outcome, int exitStatus);
    // The final result line (JSON mode; nothing otherwise). The outcome is the recorded one when
    // it leads to this exit status, else the one the status stands for.
    void Finish(const std::string& command, int exitStatus);

  private:
    void Note(const char* kind, const std::string& text);

    bool json_;
    std::ostream& out_;
    std::ostream& err_;
    struct Recorded {
        std::string operation;
        std::string outcome;
        int exitStatus;
    };
    std::optional<Recorded> recorded_;
};

} // namespace bw::cli
