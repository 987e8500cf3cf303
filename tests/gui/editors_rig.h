#pragma once
// The app model with the editor windows over a hidden parent, the starter chip file in a
// temporary program directory, a scripted prompter, and the runtime session with the built-in
// stand-in board as the serial port (real bytes through the serial layer, in process).

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/proj_model.h"
#include "boardsim/board.h"
#include "gui/qt_editor_windows.h"
#include "runtime/runtime_session.h"
#include "support/no_dialogs.h"
#include "support/recording_view.h"
#include "support/scripted_prompter.h"

namespace bw::test {

struct EditorsRig {
    EditorsRig() {
        const QString dirPath = dir.path() + "/";
        QFile::copy(BW_SOURCE_DIR "/resources/chipinfo.cid", dirPath + "chipinfo.cid");
        QFile(dirPath + "chipinfo.cid")
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        // Port 1 is the built-in stand-in whatever serial devices the machine has.
        QFile conf(dirPath + "ports.conf");
        if (conf.open(QIODevice::WriteOnly)) conf.write("1 = sim\n");
        conf.close();
        paths = ProgramPaths{dirPath.toStdString(), dirPath.toStdString()};
        session =
            std::make_unique<RuntimeSession>(paths, FrontEnd{prompter, dialogs, dialogs, view});
        model = &session->Model();
        windows = std::make_unique<gui::QtEditorWindows>(
            *model, prompter, &parent,
            [this](const std::function<void()>& command) { session->Run(command); });
        model->SetAutoUpdateFiles1(false);
    }
    ~EditorsRig() {
        windows.reset();
        session->Close();
    }

    // Loads the chip list and selects a chip by name; the code memory filled blank.
    bool SelectChip(const std::string& name, bool blankData = true) {
        if (!model->LoadChipList() || model->SelectChipByName(name) < 0) return false;
        if (blankData) ResetCodeMemory(model->Memory(), model->Chips().Chip(), true);
        return true;
    }

    std::string File(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

    QTemporaryDir dir;
    ProgramPaths paths;
    // Questions the script did not expect are cancelled and kept in prompter.unscripted.
    ScriptedPrompter prompter{Unscripted::Cancel};
    NoDialogs dialogs;
    RecordingView view;
    std::unique_ptr<RuntimeSession> session;
    ProjModel* model = nullptr;
    QWidget parent;
    std::unique_ptr<gui::QtEditorWindows> windows;
};

// Runs step once the modal window is up (from inside its event loop). A step that fails closes
// the window, so the command it runs in returns.
template <class Window, class Step> void WhenShown(Window* window, Step step) {
    QTimer::singleShot(0, window, [window, step] {
        if (!window->isVisible()) qWarning("the window was expected to be open");
        step();
        if (QTest::currentTestFailed() && window->isVisible()) window->done(QDialog::Rejected);
    });
}

} // namespace bw::test
