#pragma once
// The one prompter double of the suites: answers the questions from a queue, records every box
// it was shown, and can run a step while a box is "open".

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace bw::test {

struct Question {
    MsgKind kind;
    std::string text;
    MsgButtons buttons;
};

// What a question (a box with more than OK) gets once the queued answers are used up.
enum class Unscripted {
    Yes,     // the user agrees to everything
    No,      // the user turns everything down
    Ok,      // a watcher that acknowledges every box, questions included
    Decline, // No to a Yes/No question, Cancel to Yes/No/Cancel
    Cancel,  // cancelled and kept in unscripted, for suites that check it themselves
    Fail,    // cancelled, kept in unscripted, and the running GoogleTest test fails
};

class ScriptedPrompter : public Prompter {
  public:
    explicit ScriptedPrompter(Unscripted otherwise = Unscripted::Yes) : otherwise(otherwise) {}
    explicit ScriptedPrompter(std::deque<MsgAnswer> answers, Unscripted otherwise = Unscripted::Yes)
        : answers(std::move(answers)), otherwise(otherwise) {}

    // A box with only OK gets OK; a question gets the next queued answer, else `otherwise`.
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override;

    std::vector<std::string> texts() const;
    std::string last() const { return asked.empty() ? std::string() : asked.back().text; }
    bool saw(const std::string& text) const;
    // Every text shown, "[first] [second] ", for failure messages.
    std::string transcript() const;

    std::deque<MsgAnswer> answers;
    Unscripted otherwise;
    std::vector<Question> asked;
    // Questions that found the queue empty and got `otherwise`.
    std::vector<std::string> unscripted;
    // Runs inside every box before it is answered (e.g. to deliver bytes meanwhile); it may
    // clear itself to run only once.
    std::function<void(const std::string& text)> onAsk;
};

} // namespace bw::test
