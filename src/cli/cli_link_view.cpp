#include "cli/cli_link_view.h"

#include <QJsonObject>
#include <ostream>
#include <unistd.h>

#include "cli/cli_output.h"
#include "cli/progress_line.h"

namespace bw::cli {

const char* OperationName(LinkOperation op) {
    switch (op) {
    case LinkOperation::Reset:
        return "reset";
    case LinkOperation::Program:
        return "program";
    case LinkOperation::Read:
        return "read";
    case LinkOperation::Verify:
        return "verify";
    case LinkOperation::Blank:
        return "blank";
    case LinkOperation::Erase:
        return "erase";
    case LinkOperation::ChipInfo:
        return "info";
    case LinkOperation::CalibrationRead:
        return "calibration-read";
    case LinkOperation::DebugRead:
        return "debug-read";
    case LinkOperation::DebugWrite:
        return "debug-write";
    case LinkOperation::Protocol:
        return "protocol";
    }
    return "?";
}

const char* OutcomeName(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Success:
        return "success";
    case LinkOutcome::Refused:
        return "refused";
    case LinkOutcome::Cancelled:
        return "cancelled";
    case LinkOutcome::Mismatch:
        return "mismatch";
    case LinkOutcome::NoAnswer:
        return "no-answer";
    case LinkOutcome::ProtocolError:
        return "protocol-error";
    }
    return "?";
}

CliLinkView::CliLinkView(bool json, std::ostream& out, std::ostream& err)
    : json_(json), tty_(!json && ::isatty(STDERR_FILENO)), out_(out), err_(err) {}

void CliLinkView::StatusChanged(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    if (json_) {
        out_ << JsonLine(QJsonObject{{"type", "status"}, {"text", JsonText(text)}}) << std::flush;
    } else if (tty_) {
        Draw();
    } else {
        err_ << PrintableText(text) << '\n';
    }
}

void CliLinkView::ProgressChanged(const ProgressBar& bar) {
    bar_ = bar;
    const int percent = ProgressPercent(bar);
    if (json_) {
        out_ << JsonLine(
            QJsonObject{{"type", "progress"}, {"position", bar.Position}, {"max", bar.Max}});
    } else if (tty_ && percent != lastPercent_) {
        lastPercent_ = percent;
        Draw();
    }
}

void CliLinkView::Draw() {
    const std::string line = ProgressLine(bar_, PrintableText(status_), 30);
    // Blank out what a longer previous line left behind.
    const std::size_t pad = lastWidth_ > line.size() ? lastWidth_ - line.size() : 0;
    lastWidth_ = line.size();
    err_ << '\r' << line << std::string(pad, ' ') << std::flush;
    lineOpen_ = true;
}

void CliLinkView::EndLine() {
    if (lineOpen_) err_ << '\n';
    lineOpen_ = false;
    lastWidth_ = 0;
}

void CliLinkView::Finished(LinkOperation op, LinkOutcome outcome) {
    finished_ = std::make_pair(op, outcome);
}

std::optional<std::pair<LinkOperation, LinkOutcome>> CliLinkView::TakeFinished() {
    auto f = finished_;
    finished_.reset();
    return f;
}

} // namespace bw::cli
