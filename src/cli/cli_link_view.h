#pragma once
// What burnwell-cli shows of a running link: the status line and a progress bar on a terminal,
// the status lines alone when stderr is not a terminal, or one JSON object per line with --json.

#include <iosfwd>
#include <optional>
#include <string>

#include "link/link_io.h"

namespace bw::cli {

const char* OperationName(LinkOperation op);
const char* OutcomeName(LinkOutcome outcome);

class CliLinkView : public LinkView {
  public:
    CliLinkView(bool json, std::ostream& out, std::ostream& err);

    void StatusChanged(const std::string& text) override;
    void ProgressChanged(const ProgressBar& bar) override;
    void Finished(LinkOperation op, LinkOutcome outcome) override;

    // The last Finished notification, taken once.
    std::optional<std::pair<LinkOperation, LinkOutcome>> TakeFinished();
    // Ends the progress line on a terminal.
    void EndLine();

  private:
    void Draw();

    bool json_;
    bool tty_;
    std::ostream& out_;
    std::ostream& err_;
    std::string status_;
    ProgressBar bar_;
    int lastPercent_ = -1;
    std::size_t lastWidth_ = 0;
    bool lineOpen_ = false;
    std::optional<std::pair<LinkOperation, LinkOutcome>> finished_;
};

} // namespace bw::cli
