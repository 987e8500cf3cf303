#pragma once
// The main window's commands that lead out of it: the small program window, the help window,
// the about box and the MPLAB menu. The main window owns one of these and calls it from its
// slots; the small program window mirrors the link through ShowScreen.

#include <QWidget>

#include <functional>

#include "app/proj_model.h"
#include "gui/fly_form.h"
#include "gui/help_window.h"

namespace bw::gui {

class ShellWindows {
  public:
    using Runner = std::function<void(const std::function<void()>&)>;
    // run: sends a command through the session's gate (the small window's Program and Verify).
    // launch: starts a program file (LaunchProgram by default).
    ShellWindows(QWidget* mainWindow, ProjModel& model, Prompter& prompter, Runner run,
                 std::function<bool(const QString&)> launch = {});
    ~ShellWindows();

    FlyForm& Fly() { return *fly_; }
    HelpWindow& Help() { return *help_; }

    // Fl&y Window (Ctrl+F) and the "/F" start.
    void FlyWindow1Click();
    // MPLAB Start; quiet at start-up, where a missing program says nothing.
    void Start1Click(bool startingUp = false);
    void mplabAuto1Click();
    void Path1Click();
    // Help Contents: ignored while the link is busy (an operation, a reset, a wait).
    void Contents1Click();
    void About1Click();
    // A dialog's Help button: its topic beside it.
    void ShowHelpTopic(int context, QWidget* from);

    // The link's part of the small program window, after every change of the link's screen.
    void ShowScreen();

  private:
    QWidget* mainWindow_;
    ProjModel& model_;
    Prompter& prompter_;
    Runner run_;
    std::function<bool(const QString&)> launch_;
    FlyForm* fly_; // parentless: owned here
    HelpWindow* help_;
};

} // namespace bw::gui
