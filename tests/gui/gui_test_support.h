#pragma once
// Helpers for the window tests: a prompter that answers from a script and records every box,
// and a way to act inside a modal dialog's own event loop.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace bw::test {

struct Box {
    MsgKind kind;
    std::string text;
};

class RecordingPrompter : public Prompter {
  public:
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        boxes.push_back({kind, text});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (answers.empty())
            return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string last() const { return boxes.empty() ? std::string() : boxes.back().text; }

    std::vector<Box> boxes;
    std::deque<MsgAnswer> answers;
    bool yesByDefault = false; // a question without a scripted answer gets Yes (else No/Cancel)
};

// Runs `action` once the next modal dialog is up (inside its exec()); the dialog is closed
// afterwards if the action left it open.
inline void WhenModal(std::function<void(QDialog&)> action) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action = std::move(action), poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(0, *poll);
            return;
        }
        action(*dialog);
        // A failed check returns from the action early: never leave the dialog waiting.
        if (dialog->isVisible()) dialog->reject();
        *poll = nullptr; // break the cycle
    };
    QTimer::singleShot(0, *poll);
}

} // namespace bw::test
