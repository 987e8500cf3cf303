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

void MplabStart(ProjModel& model, Prompter& prompter, const std::function<void()>& flyWindow,
                const std::function<bool(const QString&)>& launch) {
    const std::optional<std::string> program =
        model.Mplab().Start1Click(prompter, model.StartupPending(), FileExists);
    // A program that does not start changes nothing.
    if (program && launch(QString::fromStdString(*program))) flyWindow();
}

void MplabChoosePath(ProjModel& model, Prompter& prompter, QWidget* parent) {
    const QString chosen = QFileDialog::getOpenFileName(
        parent, QString::fromLatin1(kMplabPathTitle), QString(), QStringLiteral("All Files (*)"));
    if (chosen.isEmpty()) return;
    model.Mplab().PathChosen(chosen.toStdString(), prompter, FileExists);
}

} // namespace bw::gui
