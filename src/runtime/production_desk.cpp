#include "runtime/production_desk.h"

#include "common/prompter.h"
#include "runtime/file_watch.h"
#include "runtime/runtime_session.h"
#include "runtime/watched_hex_check.h"

namespace bw {

namespace {
constexpr int kRetryMs = 250;
constexpr const char* kSchemePlace = "Options, Production, Serial Numbers";
} // namespace

ProductionDesk::ProductionDesk(RuntimeSession& session, Prompter& prompter, Scheduler& timers)
    : session_(session), prompter_(prompter), timers_(timers) {}

ProductionDesk::~ProductionDesk() {
    if (retry_) timers_.cancel(retry_);
    if (watch_) watch_->Stop();
}

void ProductionDesk::Open(std::string path, int settleMs) {
    path_ = std::move(path);
    settings_ = LoadProductionSettings(path_);
    watch_ = std::make_unique<QtFileWatch>(timers_, [this] { FilesSettled(); }, settleMs);
    watched_.clear();
    ApplyBench();
    FollowFiles();
}

void ProductionDesk::ApplyBench() {
    const BenchFiles files = BenchFilesOf(settings_);
    const bool any =
        !files.SerialFile.empty() || !files.LogFile.empty() || !files.VaultFile.empty();
    session_.SetBench(any ? std::optional<BenchFiles>(files) : std::nullopt);
    if (ProductionBench* bench = session_.Bench()) bench->SetSchemePlace(kSchemePlace);
}

std::optional<std::uint64_t> ProductionDesk::NextSerial() const {
    const ProductionBench* bench = session_.Bench();
    if (!settings_.SerialOn || !bench) return std::nullopt;
    return bench->NextSerial();
}

void ProductionDesk::Store(const ProductionSettings& settings) {
    const bool benchChanged = !(BenchFilesOf(settings) == BenchFilesOf(settings_));
    settings_ = settings;
    if (!path_.empty())
        if (auto error = SaveProductionSettings(path_, settings_))
            ShowMessage(prompter_, MsgKind::Warning, *error);
    if (benchChanged) ApplyBench();
    FollowFiles();
    Changed();
}

void ProductionDesk::UseSerialNumbers(bool on, const std::string& file) {
    ProductionSettings s = settings_;
    s.SerialOn = on && !file.empty();
    s.SerialFile = file;
    Store(s);
}

void ProductionDesk::UseLog(std::optional<std::string> file) {
    ProductionSettings s = settings_;
    s.LogOn = file && !file->empty();
    if (s.LogOn) s.LogFile = *file;
    Store(s);
}

void ProductionDesk::UseVault(std::optional<std::string> file) {
    ProductionSettings s = settings_;
    s.VaultOn = file && !file->empty();
    if (s.VaultOn) s.VaultFile = *file;
    Store(s);
}

void ProductionDesk::SetWatching(bool on) {
    ProductionSettings s = settings_;
    s.WatchFiles = on;
    if (!on) s.ProgramOnChange = false;
    Store(s);
}

void ProductionDesk::SetProgramOnChange(bool on) {
    ProductionSettings s = settings_;
    s.ProgramOnChange = on;
    if (on) s.WatchFiles = true;
    Store(s);
}

bool ProductionDesk::Watching() const {
    return watch_ && watch_->Watching();
}

void ProductionDesk::FollowFiles() {
    if (!watch_) return;
    ProjModel& model = session_.Model();
    std::vector<std::string> files;
    if (settings_.WatchFiles && model.AutoUpdateFiles1Checked() && model.ChipSelected())
        for (const std::string& name : model.Files().FileList())
            files.push_back(model.Files().FullName(name, model.Paths().ReadDir));
    if (files == watched_) return;
    // Taking up a new list takes the files as they are now as loaded.
    watched_ = files;
    if (watched_.empty())
        watch_->Stop();
    else
        watch_->Watch(watched_);
}

bool ProductionDesk::MayReloadNow() const {
    // Never under a running command, a link exchange or a dialog the user is working in.
    const ProjModel& model = session_.Model();
    return !session_.InHandler() && !model.CommandsLocked() && model.LinkIdle() &&
           !(dialogOpen_ && dialogOpen_());
}

void ProductionDesk::FilesSettled() {
    if (retry_) timers_.cancel(retry_);
    retry_ = 0;
    ProjModel& model = session_.Model();
    if (watched_.empty() || !model.ChipSelected()) return;
    if (!MayReloadNow()) {
        // A reload the link was busy for is tried again once it is free.
        retry_ = timers_.singleShot(kRetryMs, [this] { FilesSettled(); });
        return;
    }
    const ChipRecord& chip = model.Chips().Chip();
    for (const std::string& file : watched_)
        if (auto problem = WatchedHexProblem(file, chip, model.EepLineModeChecked())) {
            ++refusals_;
            Notice("Not reloaded: " + *problem);
            return;
        }
    if (model.Memory().Changed) {
        // Edits made here would be lost without the question the reload does not ask.
        Notice("HEX file rewritten; your changes are kept (Refresh loads it)");
        return;
    }
    ++reloads_;
    const bool program = settings_.ProgramOnChange;
    session_.Run([&model, program] {
        const std::vector<std::string> before = model.Files().FileList();
        model.Refresh1Click();
        // A load that failed forgot the file list: nothing then goes to the chip.
        if (program && !before.empty() && model.Files().FileList() == before) model.ProgButtClick();
    });
    Changed();
}

void ProductionDesk::Notice(const std::string& text) {
    // The status line has one writer: the link's status, which the views show.
    session_.Model().Link().ShowStatus(text);
}

void ProductionDesk::Changed() {
    if (changed_) changed_();
}

} // namespace bw
