#include "gui/mplab_actions.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "app/proj_model.h"
#include "common/text_file.h"

namespace bw::gui {

bool LaunchProgram(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) return false;
    if (file.isExecutable()) return QProcess::startDetached(file.absoluteFilePath(), {});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void MplabChoosePath(ProjModel& model, Prompter& prompter, QWidget* parent) {
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QString::fromLatin1(kMplabPathTitle), QString(), QStringLiteral("All Files (*)"));
    if (chosen.isEmpty()) return;
    model.Mplab().PathChosen(chosen.toStdString(), prompter, FileExists);
}

} // namespace bw::gui
