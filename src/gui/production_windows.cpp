#include "gui/production_windows.h"

#include <QApplication>
#include <QWidget>
#include <variant>

#include "gui/log_viewer_window.h"
#include "gui/serial_numbers_form.h"
#include "gui/vault_pick_dialog.h"
#include "gui/vault_restore.h"
#include "gui/watched_hex_check.h"
#include "production/serial_counter.h"

namespace bw::gui {

namespace {
constexpr const char* kRecordFilter = "JSON lines (*.jsonl);;All files (*)";
constexpr int kRetryMs = 250;
} // namespace

ProductionWindows::ProductionWindows(QWidget* mainWindow, ProjModel& model, Prompter& prompter,
                                     ProductionFileDialogs& files, std::string settingsPath,
                                     Hooks hooks, int settleMs)
    : QObject(mainWindow), mainWindow_(mainWindow), model_(model), prompter_(prompter),
      files_(files), settingsPath_(std::move(settingsPath)), hooks_(std::move(hooks)),
      settings_(LoadProductionSettings(settingsPath_)),
      serialForm_(new SerialNumbersForm(prompter, files, mainWindow)),
      logViewer_(new LogViewerWindow(prompter, files, mainWindow)),
      watch_(
          watchTimers_, [this] { FilesSettled(); }, settleMs) {
    // A reload the link was busy for is tried again once it is free.
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &ProductionWindows::FilesSettled);
    if (hooks_.useBench) hooks_.useBench(BenchFilesOf(settings_));
}

ProductionWindows::~ProductionWindows() {
    watch_.Stop();
}

std::optional<std::uint64_t> ProductionWindows::NextSerial() const {
    if (!settings_.SerialOn) return std::nullopt;
    if (hooks_.nextSerial) return hooks_.nextSerial();
    auto read = SerialCounter(settings_.SerialFile).Read();
    if (auto* scheme = std::get_if<SerialScheme>(&read)) return scheme->Next;
    return std::nullopt;
}

void ProductionWindows::Store(const ProductionSettings& settings) {
    const BenchFiles before = BenchFilesOf(settings_);
    const BenchFiles after = BenchFilesOf(settings);
    const bool benchChanged = before.SerialFile != after.SerialFile ||
                              before.LogFile != after.LogFile ||
                              before.VaultFile != after.VaultFile;
    settings_ = settings;
    if (auto error = SaveProductionSettings(settingsPath_, settings_))
        ShowMessage(prompter_, MsgKind::Warning, *error);
    if (benchChanged && hooks_.useBench) hooks_.useBench(BenchFilesOf(settings_));
    FollowFiles();
    emit changed();
}

bool ProductionWindows::ChooseRecordFile(std::string& file, const std::string& title,
                                         const std::string& filter) {
    const std::string start = file.empty() ? model_.Paths().WriteDir : file;
    const auto chosen = files_.ChooseFile(title, start, filter);
    if (!chosen || chosen->empty()) return false;
    file = *chosen;
    return true;
}

void ProductionWindows::SerialNumbers1Click() {
    const ChipRecord* chip = model_.ChipSelected() ? &model_.Chips().Chip() : nullptr;
    const auto choice = serialForm_->Ask({settings_.SerialOn, settings_.SerialFile}, chip);
    if (!choice) return;
    ProductionSettings s = settings_;
    s.SerialOn = choice->On && !choice->File.empty();
    s.SerialFile = choice->File;
    Store(s);
}

void ProductionWindows::ProductionLog1Click() {
    ProductionSettings s = settings_;
    if (s.LogOn) {
        s.LogOn = false;
    } else {
        if (!ChooseRecordFile(s.LogFile, "Production Log File", kRecordFilter)) {
            emit changed(); // the check mark goes back
            return;
        }
        s.LogOn = true;
    }
    Store(s);
}

void ProductionWindows::LogViewer1Click() {
    std::string file = settings_.LogFile;
    if (file.empty() && !ChooseRecordFile(file, "Open Production Log", kRecordFilter)) return;
    logViewer_->Open(file);
}

void ProductionWindows::CalibrationVault1Click() {
    ProductionSettings s = settings_;
    if (s.VaultOn) {
        s.VaultOn = false;
    } else {
        if (!ChooseRecordFile(s.VaultFile, "Calibration Vault File", kRecordFilter)) {
            emit changed();
            return;
        }
        s.VaultOn = true;
    }
    Store(s);
}

void ProductionWindows::WatchFiles1Click() {
    ProductionSettings s = settings_;
    s.WatchFiles = !s.WatchFiles;
    // Programming on change works on what the watch reloads.
    if (!s.WatchFiles) s.ProgramOnChange = false;
    Store(s);
}

void ProductionWindows::ProgramOnChange1Click() {
    ProductionSettings s = settings_;
    s.ProgramOnChange = !s.ProgramOnChange;
    if (s.ProgramOnChange) s.WatchFiles = true;
    Store(s);
}

bool ProductionWindows::RestoreFromVault(QWidget* over) {
    if (!model_.ChipSelected()) return false;
    const ChipRecord& chip = model_.Chips().Chip();
    const std::string vault = settings_.VaultFile;
    if (vault.empty()) {
        ShowMessage(prompter_, MsgKind::Information,
                    "No calibration vault is chosen yet.\rChoose one with Options, Production, "
                    "Calibration Vault; values read from chips are kept there from then on.");
        return false;
    }
    auto listed = CalibrationVault(vault).List();
    if (auto* error = std::get_if<std::string>(&listed)) {
        ShowMessage(prompter_, MsgKind::Error, *error);
        return false;
    }
    const VaultListing& listing = std::get<VaultListing>(listed);
    VaultPickDialog pick(over ? over : mainWindow_);
    const auto entry =
        pick.Pick(chip.Name, EntriesForChip(listing, chip.Name), listing.Unreadable.size());
    if (!entry) return false;
    // Checked again here, against the chip as it is selected now.
    if (auto problem = TakeVaultEntry(model_.Oscal(), *entry, chip)) {
        ShowMessage(prompter_, MsgKind::Error, "Vault entry not used: " + *problem);
        return false;
    }
    return true;
}

void ProductionWindows::FollowFiles() {
    std::vector<std::string> files;
    if (settings_.WatchFiles && model_.AutoUpdateFiles1Checked() && model_.ChipSelected())
        for (const std::string& name : model_.Files().FileList())
            files.push_back(model_.Files().FullName(name, model_.Paths().ReadDir));
    if (files == watched_) return;
    // Taking up a new list takes the files as they are now as loaded.
    watched_ = files;
    if (watched_.empty())
        watch_.Stop();
    else
        watch_.Watch(watched_);
}

bool ProductionWindows::MayReloadNow() const {
    // Never under a running command, a link exchange or a dialog the user is working in.
    return !(hooks_.busy && hooks_.busy()) && !model_.CommandsLocked() && model_.LinkIdle() &&
           !QApplication::activeModalWidget();
}

void ProductionWindows::FilesSettled() {
    if (watched_.empty() || !model_.ChipSelected()) return;
    if (!MayReloadNow()) {
        retry_.start();
        return;
    }
    const ChipRecord& chip = model_.Chips().Chip();
    for (const std::string& file : watched_)
        if (auto problem = WatchedHexProblem(file, chip, model_.EepLineModeChecked())) {
            ++refusals_;
            emit notice(QString::fromStdString("Not reloaded: " + *problem));
            return;
        }
    if (model_.Memory().Changed) {
        // Edits made here would be lost without the question the reload does not ask.
        emit notice(QStringLiteral("HEX file rewritten; your changes are kept (Refresh loads it)"));
        return;
    }
    ++reloads_;
    const bool program = settings_.ProgramOnChange;
    hooks_.run([this, program] {
        const std::vector<std::string> before = model_.Files().FileList();
        model_.Refresh1Click();
        // A load that failed forgot the file list: nothing then goes to the chip.
        if (program && !before.empty() && model_.Files().FileList() == before)
            model_.ProgButtClick();
    });
    emit changed();
}

} // namespace bw::gui
