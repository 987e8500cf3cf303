/*
 * Settles each box in a fixed order: it is recorded, the hook runs, a box with only OK is answered
 * without using up the queue, a question takes the front answer, and any other question falls to
 * the standing policy. The query methods all read that one record of boxes.
 */
#include "support/scripted_prompter.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace bw::test {

namespace {

MsgAnswer Fallback(Unscripted otherwise, MsgButtons buttons) {
    switch (otherwise) {
    case Unscripted::Yes:
        return MsgAnswer::Yes;
    case Unscripted::No:
        return MsgAnswer::No;
    case Unscripted::Ok:
        return MsgAnswer::Ok;
    case Unscripted::Decline:
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    case Unscripted::Cancel:
    case Unscripted::Fail:
        return MsgAnswer::Cancel;
    }
    return MsgAnswer::Cancel;
}

} // namespace

MsgAnswer ScriptedPrompter::ask(MsgKind kind, const std::string& text, MsgButtons buttons) {
    // Recorded before the hook runs, so a hook that calls last() or saw() finds the box it is
    // running in.
    asked.push_back({kind, text, buttons});
    if (onAsk) {
        // A copy, so the hook may clear or replace itself while it runs.
        const auto hook = onAsk;
        hook(text);
    }
    if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
    // Looked at after the hook, so an answer the hook queues can serve this very question.
    if (!answers.empty()) {
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    unscripted.push_back(text);
    // A non-fatal failure: the test is marked failed, but the caller still gets Cancel and runs
    // on.
    if (otherwise == Unscripted::Fail) ADD_FAILURE() << "unexpected question: " << text;
    return Fallback(otherwise, buttons);
}

std::vector<std::string> ScriptedPrompter::texts() const {
    std::vector<std::string> all;
    for (const Question& q : asked)
        all.push_back(q.text);
    return all;
}

bool ScriptedPrompter::saw(const std::string& text) const {
    return std::any_of(asked.begin(), asked.end(),
                       [&](const Question& q) { return q.text == text; });
}

std::string ScriptedPrompter::transcript() const {
    std::string all;
    for (const Question& q : asked)
        all += "[" + q.text + "] ";
    return all;
}

} // namespace bw::test
