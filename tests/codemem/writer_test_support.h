#pragma once
// Test helpers shared by the HEX writer and file command tests: a unique temporary directory
// that removes itself, and a prompter that records every message and answers from a script.

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "common/prompter.h"
#include "support/temp_dir.h"

namespace bw::testing {

using TempDir = bw::test::TempDir;

struct PromptRecord {
    MsgKind kind;
    std::string text;
    MsgButtons buttons;
};

// Answers from the script in order; with the script used up, Ok for one-button boxes and No
// otherwise.
class ScriptedPrompter : public Prompter {
  public:
    explicit ScriptedPrompter(std::deque<MsgAnswer> script = {}) : script_(std::move(script)) {}
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        asked.push_back({kind, text, buttons});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (script_.empty()) return MsgAnswer::No;
        const MsgAnswer a = script_.front();
        script_.pop_front();
        return a;
    }
    void script(MsgAnswer a) { script_.push_back(a); }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& r : asked)
            t.push_back(r.text);
        return t;
    }

    std::vector<PromptRecord> asked;

  private:
    std::deque<MsgAnswer> script_;
};

} // namespace bw::testing
