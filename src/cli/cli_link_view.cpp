#include "cli/cli_link_view.h"

#include <QJsonObject>
#include <ostream>
#include <unistd.h>
#include <utility>

#include "app/command_outcome.h"
#include "cli/board_lines.h"
#include "cli/cli_output.h"
#include "cli/progress_line.h"

namespace bw::cli {

const char* OperationName(LinkOperation op) {
    return LinkOperationName(op);
}

const char* OutcomeName(LinkOutcome outcome) {
    return LinkOutcomeName(outcome);
}

CliLinkView::CliLinkView(bool json, std::ostream& out, std::ostream& err)
    : json_(json), tty_(!json && ::isatty(STDERR_FILENO)), out_(out), err_(err) {}

void CliLinkView::SetBoard(std::string tag, BoardLines* lines, std::size_t row) {
    tag_ = std::move(tag);
    lines_ = lines;
    row_ = row;
}

void CliLinkView::StatusChanged(const std::string& text) {
    Notice();
    if (text == status_) return;
    status_ = text;
    if (json_) {
        QJsonObject line{{"type", "status"}, {"text", JsonText(text)}};
        if (!tag_.empty()) line.insert("port", JsonText(tag_));
        out_ << JsonLine(line) << std::flush;
    } else if (tty_) {
        Draw();
    } else {
        if (!tag_.empty()) err_ << '[' << PrintableText(tag_) << "] ";
        err_ << PrintableText(text) << '\n';
    }
}

void CliLinkView::ProgressChanged(const ProgressBar& bar) {
    Notice();
    bar_ = bar;
    const int percent = ProgressPercent(bar);
    if (json_) {
        QJsonObject line{{"type", "progress"}, {"position", bar.Position}, {"max", bar.Max}};
        if (!tag_.empty()) line.insert("port", JsonText(tag_));
        out_ << JsonLine(line);
    } else if (tty_ && percent != lastPercent_) {
        lastPercent_ = percent;
        Draw();
    }
}

void CliLinkView::Draw() {
    const std::string line = ProgressLine(bar_, PrintableText(status_), 30);
    if (lines_) return lines_->Set(row_, PrintableText(tag_) + "  " + line);
    // Blank out what a longer previous line left behind.
    const std::size_t pad = lastWidth_ > line.size() ? lastWidth_ - line.size() : 0;
    lastWidth_ = line.size();
    err_ << '\r' << line << std::string(pad, ' ') << std::flush;
    lineOpen_ = true;
}

void CliLinkView::EndLine() {
    if (lines_) return lines_->Break();
    if (lineOpen_) err_ << '\n';
    lineOpen_ = false;
    lastWidth_ = 0;
}

void CliLinkView::Finished(LinkOperation op, LinkOutcome outcome) {
    finished_.emplace_back(op, outcome);
    Notice();
}

std::optional<std::pair<LinkOperation, LinkOutcome>> CliLinkView::TakeFinished() {
    if (finished_.empty()) return std::nullopt;
    auto last = finished_.back();
    finished_.clear();
    return last;
}

std::vector<std::pair<LinkOperation, LinkOutcome>> CliLinkView::TakeAllFinished() {
    return std::exchange(finished_, {});
}

} // namespace bw::cli
