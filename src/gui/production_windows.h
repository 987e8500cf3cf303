#pragma once
// The window side of the production bench: the Production menu's commands, the serial-number
// dialog, the log viewer, the vault restore of the OSCAL dialog and the file watch that reloads
// (and programs) when the assembler rewrites the loaded HEX files. It owns the production
// settings, keeps them in their file, and hands the bench its files.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/proj_model.h"
#include "gui/production_file_dialogs.h"
#include "gui/production_settings.h"
#include "runtime/file_watch.h"
#include "runtime/qt_scheduler.h"

class QWidget;

namespace bw::gui {

class LogViewerWindow;
class SerialNumbersForm;

class ProductionWindows : public QObject {
    Q_OBJECT
  public:
    using Runner = std::function<void(const std::function<void()>&)>;
    struct Hooks {
        Runner run; // a command through the session's gate
        // The bench is to use these files from now on (all empty: no bench).
        std::function<void(const BenchFiles&)> useBench;
        // The number the next programmed chip gets; nullopt without serial numbers.
        std::function<std::optional<std::uint64_t>()> nextSerial;
        // True while the session runs a receive event, a timer or a command.
        std::function<bool()> busy;
    };

    ProductionWindows(QWidget* mainWindow, ProjModel& model, Prompter& prompter,
                      ProductionFileDialogs& files, std::string settingsPath, Hooks hooks,
                      int settleMs = 400);
    ~ProductionWindows() override;

    const ProductionSettings& Settings() const { return settings_; }
    std::optional<std::uint64_t> NextSerial() const;

    // ---- the Production menu ----
    void SerialNumbers1Click();
    void ProductionLog1Click();
    void LogViewer1Click();
    void CalibrationVault1Click();
    void WatchFiles1Click();
    void ProgramOnChange1Click();

    // The OSCAL dialog's Vault button: true when an entry's values went into the dialog.
    bool RestoreFromVault(QWidget* over);

    // The loaded files or the options may have changed: the watch follows.
    void FollowFiles();
    // The watch is on and has files to watch.
    bool Watching() const { return watch_.Watching(); }
    // Reloads the watch started, and settled files it left alone because they were incomplete.
    int Reloads() const { return reloads_; }
    int Refusals() const { return refusals_; }

    SerialNumbersForm& SerialForm() const { return *serialForm_; }
    LogViewerWindow& LogViewer() const { return *logViewer_; }

  signals:
    // The settings or the next serial number changed: menus and status row follow.
    void changed();
    // A short note for the status line (a watched file left alone, and why).
    void notice(const QString& text);

  private:
    void Store(const ProductionSettings& settings);
    // Asks for a file to keep records in; false when cancelled.
    bool ChooseRecordFile(std::string& file, const std::string& title, const std::string& filter);
    void FilesSettled();
    bool MayReloadNow() const;

    QWidget* mainWindow_;
    ProjModel& model_;
    Prompter& prompter_;
    ProductionFileDialogs& files_;
    std::string settingsPath_;
    Hooks hooks_;
    ProductionSettings settings_;
    SerialNumbersForm* serialForm_;
    LogViewerWindow* logViewer_;
    QtScheduler watchTimers_;
    QtFileWatch watch_;
    std::vector<std::string> watched_;
    QTimer retry_;
    int reloads_ = 0;
    int refusals_ = 0;
};

} // namespace bw::gui
