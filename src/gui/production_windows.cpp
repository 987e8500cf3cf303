#include "gui/production_windows.h"

#include <QApplication>
#include <QWidget>
#include <variant>

#include "gui/log_viewer_window.h"
#include "gui/serial_numbers_form.h"
#include "gui/vault_pick_dialog.h"
#include "production/vault_restore.h"

namespace bw::gui {

namespace {
constexpr const char* kRecordFilter = "JSON lines (*.jsonl);;All files (*)";
} // namespace

ProductionWindows::ProductionWindows(QWidget* mainWindow, ProjModel& model, Prompter& prompter,
                                     ProductionFileDialogs& files, ProductionDesk& desk)
    : QObject(mainWindow), mainWindow_(mainWindow), model_(model), prompter_(prompter),
      files_(files), desk_(desk), serialForm_(new SerialNumbersForm(prompter, files, mainWindow)),
      logViewer_(new LogViewerWindow(prompter, files, mainWindow)) {
    desk_.SetOnChanged([this] { emit changed(); });
    desk_.SetDialogOpen([] { return QApplication::activeModalWidget() != nullptr; });
}

std::optional<std::string> ProductionWindows::ChooseRecordFile(const std::string& current,
                                                               const std::string& title) {
    const std::string start = current.empty() ? model_.Paths().WriteDir : current;
    const auto chosen = files_.ChooseFile(title, start, kRecordFilter);
    if (!chosen || chosen->empty()) return std::nullopt;
    return chosen;
}

void ProductionWindows::AskSerialNumbers() {
    const ProductionSettings& s = desk_.Settings();
    const ChipRecord* chip = model_.ChipSelected() ? &model_.Chips().Chip() : nullptr;
    const auto choice = serialForm_->Ask({s.SerialOn, s.SerialFile}, chip);
    if (!choice) return;
    desk_.UseSerialNumbers(choice->On, choice->File);
}

void ProductionWindows::SwitchProductionLog() {
    const ProductionSettings& s = desk_.Settings();
    if (s.LogOn) return desk_.UseLog(std::nullopt);
    const auto file = ChooseRecordFile(s.LogFile, "Production Log File");
    if (!file) {
        emit changed(); // the check mark goes back
        return;
    }
    desk_.UseLog(file);
}

void ProductionWindows::LogViewer1Click() {
    std::string file = desk_.Settings().LogFile;
    if (file.empty()) {
        const auto chosen = ChooseRecordFile(file, "Open Production Log");
        if (!chosen) return;
        file = *chosen;
    }
    logViewer_->Open(file);
}

void ProductionWindows::CalibrationVault1Click() {
    const ProductionSettings& s = desk_.Settings();
    if (s.VaultOn) return desk_.UseVault(std::nullopt);
    const auto file = ChooseRecordFile(s.VaultFile, "Calibration Vault File");
    if (!file) {
        emit changed();
        return;
    }
    desk_.UseVault(file);
}

void ProductionWindows::SwitchFileWatch() {
    desk_.SetWatching(!desk_.Settings().WatchFiles);
}

void ProductionWindows::SwitchProgramOnChange() {
    desk_.SetProgramOnChange(!desk_.Settings().ProgramOnChange);
}

bool ProductionWindows::RestoreFromVault(QWidget* over) {
    if (!model_.ChipSelected()) return false;
    const ChipRecord& chip = model_.Chips().Chip();
    const std::string vault = desk_.Settings().VaultFile;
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
    auto fields = VaultEntryFields(*entry, chip);
    if (auto* problem = std::get_if<std::string>(&fields)) {
        ShowMessage(prompter_, MsgKind::Error, "Vault entry not used: " + *problem);
        return false;
    }
    const VaultFields& f = std::get<VaultFields>(fields);
    OscalDialog& dialog = model_.Oscal();
    if (f.Retlw) dialog.RetlwLab = *f.Retlw;
    if (f.Oscal) dialog.OscEdit = *f.Oscal;
    if (f.BandGap) dialog.BGedit = *f.BandGap;
    return true;
}

} // namespace bw::gui
