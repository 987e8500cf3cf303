// The main window's commands that open the program's other windows: the editors (through the
// model, which decides whether they open), the small program window, MPLAB, help and about.

#include "app/about_text.h"
#include "gui/fly_form.h"
#include "gui/help_window.h"
#include "gui/main_window.h"
#include "gui/mplab_actions.h"

namespace bw::gui {

void MainWindow::EditHEXCode1Click() {
    Command([this] { model_->EditHEXCode1Click(); });
}

void MainWindow::Edit1Click() {
    Command([this] { model_->Edit1Click(); });
}

void MainWindow::FuseValue1Click() {
    Command([this] { model_->FuseValue1Click(); });
}

void MainWindow::ReadCalibrationWords1Click() {
    Command([this] { model_->ReadCalibrationWords1Click(); });
}

void MainWindow::FuseButtClick() {
    Command([this] { model_->FuseButtClick(); });
}

void MainWindow::OscalButtClick() {
    Command([this] { model_->OscalButtClick(); });
}

void MainWindow::FlyWindow1Click() {
    if (parts_.fly) parts_.fly->FlyWindow1Click();
}

void MainWindow::Start1Click() {
    if (!parts_.prompter) return;
    Command([this] { MplabStart(*model_, *parts_.prompter, [this] { FlyWindow1Click(); }); });
}

void MainWindow::mplabAuto1Click() {
    model_->Mplab().mplabAuto1Click();
    ShowOptions();
}

void MainWindow::Path1Click() {
    if (!parts_.prompter) return;
    Command([this] { MplabChoosePath(*model_, *parts_.prompter, this); });
    ShowOptions();
}

// Ignored while the link is busy, like the port dialog.
void MainWindow::Contents1Click() {
    if (!parts_.help || model_->Link().CommandsLocked() ||
        model_->Link().State() != LinkState::Idle)
        return;
    parts_.help->ShowContents();
}

void MainWindow::About1Click() {
    if (!parts_.prompter) return;
    const std::string text = AboutText(model_->Link().ProgrammerModel());
    Command([this, text] { ShowMessage(*parts_.prompter, MsgKind::Information, text); });
}

} // namespace bw::gui
