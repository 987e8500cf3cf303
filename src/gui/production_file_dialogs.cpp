#include "gui/production_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>

namespace bw::gui {

namespace {

QWidget* Owner(const std::function<QWidget*()>& owner) {
    // Over the dialog that asked (the serial-number dialog, the log viewer), else the window.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return owner ? owner() : nullptr;
}

std::optional<std::string> Answer(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

} // namespace

std::optional<std::string> QtProductionFileDialogs::ChooseFile(const std::string& title,
                                                               const std::string& start,
                                                               const std::string& filter) {
    return Answer(QFileDialog::getSaveFileName(
        Owner(owner_), QString::fromStdString(title), QString::fromStdString(start),
        QString::fromStdString(filter), nullptr, QFileDialog::DontConfirmOverwrite));
}

std::optional<std::string> QtProductionFileDialogs::ExportFile(const std::string& title,
                                                               const std::string& start,
                                                               const std::string& filter) {
    return Answer(QFileDialog::getSaveFileName(Owner(owner_), QString::fromStdString(title),
                                               QString::fromStdString(start),
                                               QString::fromStdString(filter)));
}

} // namespace bw::gui
