#pragma once
// What burnwell-cli shows of a running link: the status line and a progress bar on a terminal,
// the status lines alone when stderr is not a terminal, or one JSON object per line with --json.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/link_io.h"

namespace bw::cli {

class BoardLines;

const char* OperationName(LinkOperation op);
const char* OutcomeName(LinkOutcome outcome);

class CliLinkView : public LinkView {
  public:
    CliLinkView(bool json, std::ostream& out, std::ostream& err);

    // One of several boards at once: JSON lines carry the board's port as "port", text lines
    // start with it, and on a terminal the progress goes to the board's row of `lines`.
    void SetBoard(std::string tag, BoardLines* lines, std::size_t row);

    // Called after every notice of the link, for whoever waits on what the link does.
    void SetOnNotice(std::function<void()> onNotice) { onNotice_ = std::move(onNotice); }

    void StatusChanged(const std::string& text) override;
    void ProgressChanged(const ProgressBar& bar) override;
    void ScreenChanged() override { Notice(); }
    void Started(LinkOperation /*op*/) override { Notice(); }
    void Finished(LinkOperation op, LinkOutcome outcome) override;
    void ProgramPressedItself() override { Notice(); }

    // The last Finished notification, taken once (with those before it).
    std::optional<std::pair<LinkOperation, LinkOutcome>> TakeFinished();
    // Every Finished notification since the last take, in order.
    std::vector<std::pair<LinkOperation, LinkOutcome>> TakeAllFinished();
    // Ends the progress line on a terminal.
    void EndLine();

  private:
    void Draw();
    void Notice() {
        if (onNotice_) onNotice_();
    }

    bool json_;
    bool tty_;
    std::ostream& out_;
    std::ostream& err_;
    std::string status_;
    ProgressBar bar_;
    int lastPercent_ = -1;
    std::size_t lastWidth_ = 0;
    bool lineOpen_ = false;
    std::vector<std::pair<LinkOperation, LinkOutcome>> finished_;
    std::string tag_;
    BoardLines* lines_ = nullptr;
    std::size_t row_ = 0;
    std::function<void()> onNotice_;
};

} // namespace bw::cli
