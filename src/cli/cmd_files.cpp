// HEX file commands: view and convert. Both select the chip --chip names, load the first file and
// merge the others through the same file commands the window uses, with the file dialogs answered
// from the command line.

#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>

#include "app/chip_restore.h"
#include "app/chip_selection.h"
#include "app/file_commands.h"
#include "app/settings.h"
#include "chipdb/fuse_options.h"
#include "cli/commands.h"
#include "codemem/code_memory.h"
#include "common/text_file.h"

namespace bw::cli {

namespace {

// Names as the user typed them, taken relative to the directory burnwell-cli runs in.
std::string Absolute(const std::string& name) {
    std::error_code ec;
    const auto path = std::filesystem::absolute(name, ec);
    return ec ? name : path.lexically_normal().string();
}

// The dialogs answer with the command line's files, in order, and the -o file.
class ArgumentDialogs : public FileDialogs {
  public:
    ArgumentDialogs(const std::vector<std::string>& openNames, std::string saveName)
        : opens_(openNames.begin(), openNames.end()), save_(std::move(saveName)) {}
    std::optional<std::string> open(const std::string&, const std::string&) override {
        if (opens_.empty()) return std::nullopt;
        std::string name = opens_.front();
        opens_.pop_front();
        return name;
    }
    std::optional<std::string> save(const std::string&) override {
        if (save_.empty()) return std::nullopt;
        return std::exchange(save_, std::string());
    }

  private:
    std::deque<std::string> opens_;
    std::string save_;
};

int ProgrammerModel(const CliContext& ctx) {
    if (ctx.options.model >= 0) return ctx.options.model;
    const SettingsLoad load = LoadSettingsFile(ctx.paths.WriteDir + kSettingsFileName, Settings{});
    return load.source == SettingsSource::Read ? load.settings.ProgrammerModel : 1;
}

// The chip --chip names, selected; false (message shown) when there is none.
bool SelectCliChip(CliContext& ctx, ChipSelection& chips) {
    if (!chips.CheckAndLoadChipData(ctx.paths.ReadDir, ProgrammerModel(ctx), ctx.prompter))
        return false;
    const int index =
        FindChipCBText(chips.ChipSelectItems(), CommandLineChipName(ctx.options.chip));
    if (index < 0 || !chips.SelectTheChip(index, true, ctx.prompter)) {
        ctx.err << "burnwell-cli: no chip " << ctx.options.chip << " in the chip list\n";
        return false;
    }
    return true;
}

// Everything one file command works on; the hooks point into it, so it stays where it is made.
struct FileSession {
    FileSession(CliContext& ctx, const std::vector<std::string>& opens, std::string save)
        : dialogs(opens, std::move(save)),
          files(memory, ctx.prompter, dialogs,
                FileCommandHooks{
                    [this] { return chips.IsChipSelected(); },
                    [this]() -> const ChipRecord& { return chips.Chip(); },
                    [this] {
                        if (chips.Chip().WordMask == 0xFFFF)
                            UpdateFuses16(chips.FuseLists(), chips.Chip(), memory.Fuse);
                        else
                            UpdateFuses1214(chips.FuseLists(), chips.Chip(), memory.Fuse);
                    },
                    [this] { chips.FuseLists().SelectFirstOptions(); },
                    nullptr,
                    nullptr,
                    nullptr,
                },
                ctx.programDir) {}
    FileSession(const FileSession&) = delete;
    FileSession& operator=(const FileSession&) = delete;

    ChipSelection chips;
    CodeMemory memory;
    ArgumentDialogs dialogs;
    FileCommands files;
};

// Checks the arguments, selects the chip, loads the first file and merges the others. kExitOk
// when every file loaded.
int LoadArguments(CliContext& ctx, FileSession& s) {
    if (!SelectCliChip(ctx, s.chips)) return kExitFailed;
    ResetCodeMemory(s.memory, s.chips.Chip(), false);
    s.files.SetEepromOverride(ctx.options.eepromOverride);
    for (std::size_t i = 0; i < ctx.options.args.size(); ++i)
        if (!s.files.DoLoadProcedure(i > 0)) return kExitFailed; // the reader said why
    return kExitOk;
}

// Usage checks shared by view and convert; kExitOk when the command may run.
int CheckArguments(CliContext& ctx, const char* command) {
    if (ctx.options.args.empty()) {
        ctx.err << "burnwell-cli: " << command << " needs at least one HEX file\n";
        return kExitUsage;
    }
    if (ctx.options.chip.empty()) {
        ctx.err << "burnwell-cli: " << command << " needs --chip NAME\n";
        return kExitUsage;
    }
    for (const auto& name : ctx.options.args)
        if (!FileExists(Absolute(name))) {
            ctx.err << "burnwell-cli: no such file: " << name << "\n";
            return kExitFailed;
        }
    return kExitOk;
}

std::vector<std::string> AbsoluteArguments(const CliContext& ctx) {
    std::vector<std::string> names;
    for (const auto& name : ctx.options.args)
        names.push_back(Absolute(name));
    return names;
}

} // namespace

int RunView(CliContext& ctx) {
    if (const int status = CheckArguments(ctx, "view"); status != kExitOk) return status;
    FileSession s(ctx, AbsoluteArguments(ctx), {});
    if (const int status = LoadArguments(ctx, s); status != kExitOk) return status;
    for (const auto& line : s.memory.DisplayLines)
        ctx.out << line << '\n';
    return kExitOk;
}

int RunConvert(CliContext& ctx) {
    if (ctx.options.output.empty()) {
        ctx.err << "burnwell-cli: convert needs -o FILE\n";
        return kExitUsage;
    }
    if (const int status = CheckArguments(ctx, "convert"); status != kExitOk) return status;
    FileSession s(ctx, AbsoluteArguments(ctx), Absolute(ctx.options.output));
    if (const int status = LoadArguments(ctx, s); status != kExitOk) return status;
    return s.files.SaveButtClick() ? kExitOk : kExitFailed;
}

} // namespace bw::cli
