#pragma once
// Helpers for the window tests: the scripted prompter, a program directory leading to the
// stand-in, a double click on a grid row, a click on a dialog's button, and a way to act inside
// a modal dialog's own event loop.

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPalette>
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

// A dark desktop palette, as a user's dark theme gives it.
inline QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
    p.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ToolTipText, QColor(0xe0, 0xe0, 0xe0));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x90, 0x90, 0x90));
    return p;
}

} // namespace bw::test
