#pragma once
// Helpers for the window tests: the scripted prompter, and a way to act inside a modal dialog's
// own event loop.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/scripted_prompter.h"

namespace bw::test {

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
