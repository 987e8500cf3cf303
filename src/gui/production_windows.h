#pragma once
// The window side of the production bench: the Production menu's dialogs (the serial-number
// dialog, the record-file choosers, the log viewer) and the vault restore of the OSCAL dialog.
// The settings and their rules belong to the session's production desk; this asks the user and
// hands the answers on.

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

#include "app/proj_model.h"
#include "gui/production_file_dialogs.h"
#include "runtime/production_desk.h"

class QWidget;

namespace bw::gui {

class LogViewerWindow;
class SerialNumbersForm;

class ProductionWindows : public QObject {
    Q_OBJECT
  public:
    ProductionWindows(QWidget* mainWindow, ProjModel& model, Prompter& prompter,
                      ProductionFileDialogs& files, ProductionDesk& desk);

    const ProductionSettings& Settings() const { return desk_.Settings(); }
    std::optional<std::uint64_t> NextSerial() const { return desk_.NextSerial(); }

    // ---- the Production menu ----
    void AskSerialNumbers();
    void SwitchProductionLog();
    void LogViewer1Click();
    void CalibrationVault1Click();
    void SwitchFileWatch();
    void SwitchProgramOnChange();

    // The OSCAL dialog's Vault button: true when an entry's values went into the dialog.
    bool RestoreFromVault(QWidget* over);

    // The loaded files or the options may have changed: the watch follows.
    void FollowFiles() { desk_.FollowFiles(); }
    bool Watching() const { return desk_.Watching(); }
    int Reloads() const { return desk_.Reloads(); }
    int Refusals() const { return desk_.Refusals(); }

    SerialNumbersForm& SerialForm() const { return *serialForm_; }
    LogViewerWindow& LogViewer() const { return *logViewer_; }

  signals:
    // The settings or the next serial number changed: menus and status row follow.
    void changed();

  private:
    // Asks for a file to keep records in; nullopt when cancelled.
    std::optional<std::string> ChooseRecordFile(const std::string& current,
                                                const std::string& title);

    QWidget* mainWindow_;
    ProjModel& model_;
    Prompter& prompter_;
    ProductionFileDialogs& files_;
    ProductionDesk& desk_;
    SerialNumbersForm* serialForm_;
    LogViewerWindow* logViewer_;
};

} // namespace bw::gui
