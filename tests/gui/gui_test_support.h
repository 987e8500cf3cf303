#pragma once
// Helpers for the window tests: the scripted prompter, a program directory leading to the
// stand-in, a double click on a grid row, a click on a dialog's button, and a way to act inside
// a modal dialog's own event loop.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/scripted_prompter.h"

namespace bw::test {

// A program directory (with its trailing '/'): the starter chip file, and a ports.conf whose
// lines (e.g. "1 = sim\n") lead ports to the stand-in whatever serial devices the machine has.
inline void WriteProgramDir(const QString& dir, const char* ports) {
    QFile::copy(BW_SOURCE_DIR "/resources/chipinfo.cid", dir + "chipinfo.cid");
    QFile conf(dir + "ports.conf");
    if (conf.open(QIODevice::WriteOnly)) conf.write(ports);
}

// The grid row whose first cell shows text, or -1.
inline int RowOf(QTableView* grid, const QString& text) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == text) return r;
    return -1;
}

// A user's double click on a grid row (clicked first, as a hand does).
inline void DoubleClickRow(QTableView* grid, int row) {
    grid->scrollTo(grid->model()->index(row, 0));
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Clicks the dialog's button of that object name.
inline void Click(QDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(button != nullptr, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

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
