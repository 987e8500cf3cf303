#include "cli/cli_output.h"

#include <QJsonDocument>
#include <cstdio>
#include <ostream>

namespace bw::cli {

namespace {

// Length of the valid UTF-8 sequence starting at i, 0 when there is none.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    unsigned code = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        code = code << 6 | (t & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    // C1 control characters drive terminals as the C0 ones do.
    if (code >= 0x80 && code <= 0x9F) return 0;
    return n;
}

} // namespace

std::string PrintableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = c >= 0x80 ? Utf8Length(text, i) : 0; n > 0) {
            out.append(text, i, n);
            i += n - 1;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string JsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + '\n';
}

QString JsonText(const std::string& text) {
    return QString::fromStdString(PrintableText(text));
}

const char* OutcomeForExit(int exitStatus) {
    switch (exitStatus) {
    case 0:
        return "success";
    case 2:
        return "usage";
    case 3:
        return "refused";
    case 4:
        return "mismatch";
    case 5:
        return "no-answer";
    }
    return "failed";
}

CliOutput::CliOutput(bool json, std::ostream& out, std::ostream& err)
    : json_(json), out_(out), err_(err) {}

void CliOutput::Note(const char* kind, const std::string& text) {
    if (json_) {
        Line(QJsonObject{{"type", "message"}, {"kind", kind}, {"text", JsonText(text)}});
        return;
    }
    err_ << "burnwell-cli: ";
    if (std::string_view(kind) == "warning") err_ << "warning: ";
    err_ << PrintableText(text) << '\n' << std::flush;
}

void CliOutput::Line(const QJsonObject& object) {
    out_ << JsonLine(object) << std::flush;
}

void CliOutput::Record(std::string operation, std::string outcome, int exitStatus) {
    recorded_ = Recorded{std::move(operation), std::move(outcome), exitStatus};
}

void CliOutput::Finish(const std::string& command, int exitStatus) {
    if (!json_) return;
    std::string operation = command;
    std::string outcome = OutcomeForExit(exitStatus);
    if (recorded_) {
        operation = recorded_->operation;
        if (recorded_->exitStatus == exitStatus) outcome = recorded_->outcome;
    }
    Line(QJsonObject{{"type", "result"},
                     {"operation", JsonText(operation)},
                     {"outcome", JsonText(outcome)},
                     {"exit", exitStatus}});
}

} // namespace bw::cli
