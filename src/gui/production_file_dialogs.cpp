#include "gui/production_file_dialogs.h"

#include <QApplication>

#include "gui/file_dialog_runner.h"

namespace bw::gui {

namespace {

QWidget* Owner(const std::function<QWidget*()>& owner) {
    // Over the dialog that asked (the serial-number dialog, the log viewer), else the window.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return owner ? owner() : nullptr;
}

std::optional<std::string> Answer(const std::optional<QString>& name) {
    if (!name || name->isEmpty()) return std::nullopt;
    return name->toStdString();
}

} // namespace

std::optional<std::string> QtProductionFileDialogs::ChooseFile(const std::string& title,
                                                               const std::string& start,
                                                               const std::string& filter) {
    return Answer(
        RunFileDialog({Owner(owner_), QString::fromStdString(title), QString::fromStdString(start),
                       QString::fromStdString(filter), true, false}));
}

std::optional<std::string> QtProductionFileDialogs::ExportFile(const std::string& title,
                                                               const std::string& start,
                                                               const std::string& filter) {
    return Answer(
        RunFileDialog({Owner(owner_), QString::fromStdString(title), QString::fromStdString(start),
                       QString::fromStdString(filter), true}));
}

} // namespace bw::gui
