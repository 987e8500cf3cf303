#include "cli/cli_link_view.h"

#include <ostream>
#include <unistd.h>

#include "cli/json_text.h"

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
        out_ << JsonObject({{"type", JsonString("status")}, {"text", JsonString(text)}}) << '\n'
             << std::flush;
    } else if (tty_) {
        Draw();
    } else {
        err_ << text << '\n';
    }
}

void CliLinkView::ProgressChanged(const ProgressBar& bar) {
    bar_ = bar;
    const int percent = bar.Max > 0 ? static_cast<int>(100LL * bar.Position / bar.Max) : 0;
    if (json_) {
        out_ << JsonObject({{"type", JsonString("progress")},
                            {"position", std::to_string(bar.Position)},
                            {"max", std::to_string(bar.Max)}})
             << '\n';
    } else if (tty_ && percent != lastPercent_) {
        lastPercent_ = percent;
        Draw();
    }
}

void CliLinkView::Draw() {
    constexpr int kWidth = 30;
    const int percent = bar_.Max > 0 ? static_cast<int>(100LL * bar_.Position / bar_.Max) : 0;
    const int filled = percent * kWidth / 100;
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " +
                       std::to_string(percent) + "%  " + status_;
    line += std::string(20, ' ');
    err_ << line << std::flush;
    lineOpen_ = true;
}

void CliLinkView::EndLine() {
    if (lineOpen_) err_ << '\n';
    lineOpen_ = false;
}

void CliLinkView::Finished(LinkOperation op, LinkOutcome outcome) {
    finished_ = std::make_pair(op, outcome);
}

std::optional<std::pair<LinkOperation, LinkOutcome>> CliLinkView::TakeFinished() {
    auto f = finished_;
    finished_.reset();
    return f;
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
} // namespace

JsonPrompter::JsonPrompter(bool answerYes, bool answerNo, std::ostream& out)
    : yes_(answerYes), no_(answerNo), out_(out) {}

MsgAnswer JsonPrompter::ask(MsgKind kind, const std::string& text, MsgButtons buttons) {
    MsgAnswer answer = MsgAnswer::Ok;
    switch (buttons) {
    case MsgButtons::Ok:
        answer = MsgAnswer::Ok;
        break;
    case MsgButtons::YesNo:
        answer = yes_ ? MsgAnswer::Yes : MsgAnswer::No;
        break;
    case MsgButtons::YesNoCancel:
        answer = yes_ ? MsgAnswer::Yes : no_ ? MsgAnswer::No : MsgAnswer::Cancel;
        break;
    }
    out_ << JsonObject({{"type", JsonString("message")},
                        {"kind", JsonString(KindName(kind))},
                        {"text", JsonString(text)},
                        {"answer", JsonString(AnswerName(answer))}})
         << '\n'
         << std::flush;
    return answer;
}

} // namespace bw::cli
