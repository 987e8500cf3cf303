#pragma once
// The production bench as the window offers it: the production settings (which serial-number,
// log and vault files the bench works on, and whether the loaded HEX files are watched), kept in
// their file beside pro.dat, and the rules that go with them. The session owns it beside the
// bench it configures; a front end asks it for the settings and the next serial number, and
// brings only its dialogs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "production/production_settings.h"

namespace bw {

class Prompter;
class QtFileWatch;
class RuntimeSession;
class Scheduler;

class ProductionDesk {
  public:
    ProductionDesk(RuntimeSession& session, Prompter& prompter, Scheduler& timers);
    ~ProductionDesk();
    ProductionDesk(const ProductionDesk&) = delete;
    ProductionDesk& operator=(const ProductionDesk&) = delete;

    // Takes up the settings of the file at `path` (all off when it is missing) and keeps them
    // there from now on. settleMs: how long a rewritten HEX file must stand still.
    void Open(std::string path, int settleMs = 400);

    const ProductionSettings& Settings() const { return settings_; }
    // The number the next programmed chip gets; nullopt while serial numbers are off or the
    // counter file cannot be read.
    std::optional<std::uint64_t> NextSerial() const;

    // ---- what the Production menu changes ----
    // Serial numbers from the scheme in `file` (on), or none (off; the file is remembered).
    void UseSerialNumbers(bool on, const std::string& file);
    void UseLog(std::optional<std::string> file);   // nullopt: off
    void UseVault(std::optional<std::string> file); // nullopt: off
    // Watching off also ends programming on change, which works on what the watch reloads;
    // programming on change turns the watch on.
    void SetWatching(bool on);
    void SetProgramOnChange(bool on);

    // The loaded files, the options or the chip may have changed: the watch follows.
    void FollowFiles();
    bool Watching() const;
    // Reloads the watch started, and settled files it left alone (incomplete or not loadable).
    int Reloads() const { return reloads_; }
    int Refusals() const { return refusals_; }

    // The front end: told when the settings or the next number may have changed, and asked
    // whether a dialog of its own is open (nothing is reloaded under one).
    void SetOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    void SetDialogOpen(std::function<bool()> open) { dialogOpen_ = std::move(open); }

    // The settled watched files: refused when incomplete or not loadable, left alone when the
    // loaded data was edited here, else reloaded (and programmed when programming on change).
    void FilesSettled();

  private:
    void Store(const ProductionSettings& settings);
    void ApplyBench();
    bool MayReloadNow() const;
    void Notice(const std::string& text);
    void Changed();

    RuntimeSession& session_;
    Prompter& prompter_;
    Scheduler& timers_;
    std::string path_;
    ProductionSettings settings_;
    std::unique_ptr<QtFileWatch> watch_;
    std::vector<std::string> watched_;
    std::uint64_t retry_ = 0;
    int reloads_ = 0;
    int refusals_ = 0;
    std::function<void()> changed_;
    std::function<bool()> dialogOpen_;
};

} // namespace bw
