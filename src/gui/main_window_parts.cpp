// The main window's commands that open the program's other windows: the editors (through the
// model, which decides whether they open), the small program window, MPLAB, help and about.

#include "gui/main_window.h"
#include "gui/shell_windows.h"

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
    // Not through the gate: the dialog stays open while its Read talks to the board, and the
    // board's replies must not wait for the dialog to close.
    if (!model_ || closing_) return;
    model_->OscalButtClick();
    ShowCodeMemory();
    ShowOptions();
    ShowLock();
}

void MainWindow::FlyWindow1Click() {
    if (parts_.shell) parts_.shell->FlyWindow1Click();
}

void MainWindow::StartMplab(bool startingUp) {
    if (parts_.shell) Command([this, startingUp] { parts_.shell->Start1Click(startingUp); });
}

void MainWindow::Start1Click() {
    StartMplab(false);
}

void MainWindow::mplabAuto1Click() {
    if (parts_.shell) parts_.shell->mplabAuto1Click();
    ShowOptions();
}

void MainWindow::Path1Click() {
    if (parts_.shell) Command([this] { parts_.shell->Path1Click(); });
}

void MainWindow::Contents1Click() {
    if (parts_.shell) parts_.shell->Contents1Click();
}

void MainWindow::About1Click() {
    if (parts_.shell) Command([this] { parts_.shell->About1Click(); });
}

} // namespace bw::gui
