#pragma once
// A prompter that answers every box with Ok and keeps what it was shown.

#include <string>
#include <vector>

#include "common/prompter.h"

namespace bw::test {

struct RecordingPrompter : Prompter {
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        kinds.push_back(kind);
        shown.push_back(text);
        this->buttons.push_back(buttons);
        return MsgAnswer::Ok;
    }
    std::vector<MsgKind> kinds;
    std::vector<std::string> shown;
    std::vector<MsgButtons> buttons;
};

} // namespace bw::test
