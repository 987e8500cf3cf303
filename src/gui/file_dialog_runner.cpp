#include "gui/file_dialog_runner.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>

namespace bw::gui {

QString FilterSuffix(const QString& nameFilter) {
    static const QRegularExpression first(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch match = first.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString WithFilterSuffix(const QString& name, const QString& nameFilter) {
    const QString suffix = FilterSuffix(nameFilter);
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
    if (name.endsWith(QLatin1Char('.'))) return name + suffix;
    return name + QLatin1Char('.') + suffix;
}

std::optional<QString> RunFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(request.parent, request.title, request.start, request.filters);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const bool newFile = request.save && request.confirmOverwrite;
    if (request.save && !request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (newFile) {
        // The dialog adds the suffix itself, before it asks about overwriting.
        dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter) { dialog.setDefaultSuffix(FilterSuffix(filter)); });
    }
    // Wide enough for the name, size, type and date columns, within the screen.
    QSize size(880, 560);
    if (const QScreen* screen = request.parent ? request.parent->screen() : dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString name = dialog.selectedFiles().constFirst();
    if (name.isEmpty()) return std::nullopt;
    return newFile ? WithFilterSuffix(name, dialog.selectedNameFilter()) : name;
}

} // namespace bw::gui
