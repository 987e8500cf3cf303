// The main window's commands that open the program's other windows. Each slot is the place where
// its window is wired in.

#include "gui/main_window.h"

namespace bw::gui {

// Code editor (Options > Edit HEX Code, double click on the code view).
void MainWindow::EditHEXCode1Click() {}

// Chip list editor.
void MainWindow::Edit1Click() {}

// Fuse value window.
void MainWindow::FuseValue1Click() {}

// Calibration word(s) value window.
void MainWindow::ReadCalibrationWords1Click() {}

// Fuse editor (Fuses button).
void MainWindow::FuseButtClick() {}

// OSCAL dialog (CALIB button, Programmer > OSCAL).
void MainWindow::OscalButtClick() {}

// The small program window.
void MainWindow::FlyWindow1Click() {}

// MPLAB: start, automatic start, path.
void MainWindow::Start1Click() {}
void MainWindow::mplabAuto1Click() {}
void MainWindow::Path1Click() {}

// Help contents and the about box.
void MainWindow::Contents1Click() {}
void MainWindow::About1Click() {}

} // namespace bw::gui
