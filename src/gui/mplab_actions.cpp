#include "gui/mplab_actions.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "app/proj_model.h"
#include "common/text_file.h"
#include "gui/file_dialog_runner.h"

namespace bw::gui {

bool LaunchProgram(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    if (file.isExecutable()) return QProcess::startDetached(file.absoluteFilePath(), {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void MplabChoosePath(ProjModel& model, Prompter& prompter, QWidget* parent) {
    const std::optional<QString> chosen = RunFileDialog(
        {parent, QString::fromLatin1(kMplabPathTitle), QString(), QStringLiteral("All Files (*)")});
    if (!chosen) return;
    model.Mplab().PathChosen(chosen->toStdString(), prompter, FileExists);
}

} // namespace bw::gui
