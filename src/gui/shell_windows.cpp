/*
 * Connects the main window's menu commands to the small program window, the help window, the about
 * box and the MPLAB launcher. Program and Verify clicks from the small window pass through run_
 * before they reach the model, so they meet the same gate as other commands. Link state flows the
 * other way: ShowScreen copies it from the model into the small window.
 */
#include "gui/shell_windows.h"

#include "app/about_text.h"
#include "common/text_file.h"
#include "gui/mplab_actions.h"

namespace bw::gui {

ShellWindows::ShellWindows(QWidget* mainWindow, ProjModel& model, Prompter& prompter, Runner run,
                           std::function<bool(const QString&)> launch)
    : mainWindow_(mainWindow), model_(model), prompter_(prompter), run_(std::move(run)),
      launch_(launch ? std::move(launch) : LaunchProgram), fly_(new FlyForm(mainWindow)),
      help_(new HelpWindow(mainWindow)) {
    // With fly_ as the context object, deleting it in the destructor also ends these connections,
    // whose lambdas capture this.
    QObject::connect(fly_, &FlyForm::programClicked, fly_,
                     [this] { run_([this] { model_.ProgButtClick(); }); });
    QObject::connect(fly_, &FlyForm::verifyClicked, fly_,
                     [this] { run_([this] { model_.VerfButtClick(); }); });
}

ShellWindows::~ShellWindows() {
    delete fly_;
}

void ShellWindows::FlyWindow1Click() {
    fly_->FlyWindow1Click();
    ShowScreen();
}

void ShellWindows::Start1Click(bool startingUp) {
    // Either startingUp or a start-up still pending in the model makes the call quiet. An empty
    // result launches nothing.
    const std::optional<std::string> program =
        model_.Mplab().Start1Click(prompter_, startingUp || model_.StartupPending(), FileExists);
    // A program that does not start changes nothing.
    if (program && launch_(QString::fromStdString(*program))) FlyWindow1Click();
}

void ShellWindows::mplabAuto1Click() {
    model_.Mplab().mplabAuto1Click();
}

void ShellWindows::Path1Click() {
    MplabChoosePath(model_, prompter_, mainWindow_);
}

void ShellWindows::Contents1Click() {
    if (model_.Timer1Enabled() || model_.CommandsLocked() || !model_.LinkIdle()) return;
    help_->ShowContents();
}

void ShellWindows::About1Click() {
    ShowMessage(prompter_, MsgKind::Information, AboutText(model_.ProgrammerModel()));
}

void ShellWindows::ShowHelpTopic(int context, QWidget* from) {
    help_->ShowTopic(context, from);
}

void ShellWindows::ShowScreen() {
    fly_->ShowScreen(model_.Screen(), model_.CommandsLocked());
}

} // namespace bw::gui
