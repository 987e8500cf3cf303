#pragma once
// A view of the link that keeps everything the link reported, for the suites to read back.

#include <string>
#include <vector>

#include "link/link_io.h"

namespace bw::test {

struct FinishedOp {
    LinkOperation op;
    LinkOutcome outcome;
};

class RecordingView : public LinkView {
  public:
    void StatusChanged(const std::string& text) override { statuses.push_back(text); }
    void ProgressChanged(const ProgressBar& bar) override { progress.push_back(bar); }
    void Finished(LinkOperation op, LinkOutcome outcome) override {
        finished.push_back({op, outcome});
    }
    std::vector<std::string> statuses;
    std::vector<ProgressBar> progress;
    std::vector<FinishedOp> finished;
};

} // namespace bw::test
