#pragma once
// The MPLAB menu's work on the desktop: starting the chosen program and choosing its file.

#include <QString>
#include <QWidget>

#include <functional>

namespace bw {
class ProjModel;
class Prompter;
} // namespace bw

namespace bw::gui {

// Starts the program file detached, with no arguments and the program's own working directory;
// a file that is not executable is opened with the desktop's program for it. Never through a
// shell, so no character of the path is interpreted. False when nothing could be started.
bool LaunchProgram(const QString& path);

// Path1Click: the "Set MPLAB Path" dialog, any existing file.
void MplabChoosePath(ProjModel& model, Prompter& prompter, QWidget* parent);

} // namespace bw::gui
