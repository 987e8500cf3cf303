#pragma once
// A prompter that answers from a script and records every box it was shown.

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/prompter.h"

namespace bw::test {

struct Shown {
    MsgKind kind;
    std::string text;
    MsgButtons buttons;
};

class ScriptedPrompter : public Prompter {
  public:
    explicit ScriptedPrompter(std::deque<MsgAnswer> answers = {}) : answers_(std::move(answers)) {}
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        shown.push_back({kind, text, buttons});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return MsgAnswer::Cancel;
        }
        const MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    std::vector<Shown> shown;

  private:
    std::deque<MsgAnswer> answers_;
};

} // namespace bw::test
