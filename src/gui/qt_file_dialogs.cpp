#include "gui/qt_file_dialogs.h"

#include <QStringList>

#include "gui/file_dialog_runner.h"

namespace bw::gui {

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        entries << parts[i] + QStringLiteral(" (") +
                       pattern.replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<std::string> QtFileDialogs::open(const std::string& title,
                                               const std::string& startDir) {
    const std::optional<QString> name =
        RunFileDialog({owner_ ? owner_() : nullptr, QString::fromStdString(title),
                       QString::fromStdString(startDir), QtFileFilter(kHexFileFilter)});
    if (!name) return std::nullopt;
    return name->toStdString();
}

std::optional<std::string> QtFileDialogs::save(const std::string& startDir) {
    // The dialog asks before it overwrites an existing file.
    const std::optional<QString> name =
        RunFileDialog({owner_ ? owner_() : nullptr, QString::fromStdString(kSaveHexTitle),
                       QString::fromStdString(startDir), QtFileFilter(kHexFileFilter), true});
    if (!name) return std::nullopt;
    return name->toStdString();
}

} // namespace bw::gui
