#include "cli/device_session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <ostream>

#include "app/chip_restore.h"
#include "cli/cli_output.h"

namespace bw::cli {

int ExitCodeFor(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Success:
        return kExitOk;
    case LinkOutcome::Refused:
        return kExitRefused;
    case LinkOutcome::Cancelled:
        return kExitRefused;
    case LinkOutcome::Mismatch:
        return kExitMismatch;
    case LinkOutcome::NoAnswer:
        return kExitNoAnswer;
    case LinkOutcome::ProtocolError:
        return kExitFailed;
    }
    return kExitFailed;
}

namespace {
ProgramPaths PathsFor(const CliContext& ctx) {
    return ctx.paths;
}
} // namespace

DeviceSession::DeviceSession(CliContext& ctx)
    : ctx_(ctx), prompter_(ctx.prompter, [this] { SettleAfterBox(); }),
      view_(ctx.options.json, ctx.out, ctx.err), interrupt_([this] { Interrupt(); }) {
    // A box starts on a line of its own, not behind the progress bar.
    prompter_.SetBefore([this] { view_.EndLine(); });
    runtime_ = std::make_unique<RuntimeSession>(
        PathsFor(ctx), FrontEnd{prompter_, static_cast<FileDialogs&>(*this),
                                static_cast<LinkDialogs&>(*this), view_});
}

DeviceSession::~DeviceSession() {
    Close();
}

std::optional<int> DeviceSession::Prepare(bool chipRequired,
                                          const std::vector<std::string>& files) {
    const CliOptions& o = ctx_.options;
    Settings settings = Model().LoadSettings();
    if (o.model >= 0) settings.ProgrammerModel = o.model;
    if (o.icsp) settings.ICSPMode1 = true;
    if (o.ignoreBlankCheck) settings.IgnoreBlankCheck1 = true;
    if (o.eepromOverride) settings.EepLineMode = true;
    if (o.calStyle == "prompt") settings.CalInsertStyle = 0;
    if (o.calStyle == "insert") settings.CalInsertStyle = 1;
    if (o.calStyle == "file") settings.CalInsertStyle = 2;
    // A file given on the command line is what the command works on: no reload of other files.
    settings.AutoUpdateFiles1 = false;
    if (settings.ProgrammerModel < 0 || settings.ProgrammerModel > 5) settings.ProgrammerModel = 1;
    Model().ApplySettings(settings);
    Model().SetIgnoreBlankCheck(settings.IgnoreBlankCheck1);
    if (!Model().LoadChipList()) return kExitFailed;
    if (chipRequired) {
        if (o.chip.empty()) {
            ctx_.output.Error("this command needs --chip NAME");
            return kExitUsage;
        }
        chipName_ = o.chip;
        if (Model().SelectChipByName(chipName_) < 0) {
            ShowMessage(prompter_, MsgKind::Error,
                        "Chip " + CommandLineChipName(chipName_) + " is not in the chip list");
            return kExitFailed;
        }
        if (o.icsp) Model().SetICSPMode(true);
    }
    files_ = files;
    if (!Model().LoadFiles(files_)) return kExitFailed;
    return std::nullopt;
}

std::optional<int> DeviceSession::Connect() {
    int number = Model().Link().PortNumber();
    if (!ctx_.options.port.empty()) {
        std::string error;
        const std::optional<int> chosen = runtime_->UsePortArgument(ctx_.options.port, &error);
        if (!chosen) {
            ctx_.output.Error(error);
            return kExitUsage;
        }
        number = *chosen;
    }
    // ports.conf is read again whenever the port opens; its faulty lines are told once here.
    for (const std::string& error : runtime_->PortsConfErrors())
        ctx_.output.Warning("ports.conf: " + error + " (line skipped)");
    // Where the program's texts say "COM Port", name the port this number leads to.
    Model().Link().SetPortNumber(number);
    const std::string name = runtime_->PortName();
    // A number that leads to no device has nothing but its number to be named by.
    ctx_.prompter.SetPortName(
        name.rfind("COM", 0) == 0 ? std::to_string(number) + " (no serial device there)" : name);
    bool opened = false;
    runtime_->Run([&] {
        opened = Model().Link().ActivateSerialPort(number);
        if (opened) Model().Link().ResetProgrammer();
    });
    if (!opened) {
        ctx_.output.Record("reset", "failed", kExitFailed);
        return kExitFailed;
    }
    auto finished = WaitFinished();
    view_.EndLine();
    if (interrupt_.Interrupted()) return Cancelled(LinkOperation::Reset);
    if (!finished) {
        ctx_.output.Record("reset", OutcomeName(LinkOutcome::NoAnswer), kExitNoAnswer);
        return kExitNoAnswer;
    }
    ctx_.output.Record(OperationName(finished->first), OutcomeName(finished->second),
                       ExitCodeFor(finished->second));
    if (finished->second != LinkOutcome::Success) return ExitCodeFor(finished->second);
    if (!ReselectAfterModelSwitch()) return kExitFailed;
    return std::nullopt;
}

// A board of another model makes the program switch models, which reloads the chip list and
// clears the code memory; the command then goes on with the same chip and files.
bool DeviceSession::ReselectAfterModelSwitch() {
    if (chipName_.empty() || Model().ChipSelected()) return true;
    if (Model().SelectChipByName(chipName_) < 0) {
        ShowMessage(prompter_, MsgKind::Error,
                    "Chip " + CommandLineChipName(chipName_) +
                        " is not in the chip list of this programmer model");
        return false;
    }
    return Model().LoadFiles(files_);
}

int DeviceSession::Run(const std::function<void()>& command) {
    runtime_->Run(command);
    auto finished = WaitFinished();
    view_.EndLine();
    LinkOutcome outcome = finished ? finished->second : LinkOutcome::NoAnswer;
    // A run that Ctrl-C ended before the board could say so counts as cancelled.
    if (interrupt_.Interrupted() && outcome != LinkOutcome::Success)
        outcome = LinkOutcome::Cancelled;
    ctx_.output.Record(finished ? OperationName(finished->first) : "none", OutcomeName(outcome),
                       ExitCodeFor(outcome));
    if (!ctx_.options.json && outcome != LinkOutcome::Success)
        ctx_.err << "burnwell-cli: " << OutcomeName(outcome) << '\n';
    return ExitCodeFor(outcome);
}

std::optional<std::pair<LinkOperation, LinkOutcome>> DeviceSession::WaitFinished() {
    // The link's watchdog ends every exchange the board leaves hanging, so this loop ends.
    while (true) {
        if (auto f = view_.TakeFinished()) return f;
        if (Model().CloseRequested()) return std::nullopt;
        // Ctrl-C with nothing running on the board: there is nothing to wait for.
        if (interrupt_.Interrupted() && Model().Link().State() == LinkState::Idle)
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void DeviceSession::SettleAfterBox() {
    using namespace std::chrono;
    if (!runtime_ || Model().Link().State() == LinkState::Idle) return;
    constexpr auto kQuiet = milliseconds(150);
    constexpr auto kLongest = milliseconds(3000);
    const auto start = steady_clock::now();
    // Bytes that arrive meanwhile are held by the link until the box's handler has returned.
    while (steady_clock::now() - start < kLongest &&
           steady_clock::now() - std::max(runtime_->LastReceive(), start) < kQuiet)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void DeviceSession::Interrupt() {
    ctx_.output.Warning("interrupted: cancelling");
    // As the Cancel button: the link resets the board at its next step and ends the operation.
    runtime_->Run([this] {
        if (Model().Link().State() != LinkState::Idle) Model().Link().CanButtClick();
    });
}

int DeviceSession::Cancelled(LinkOperation op) {
    ctx_.output.Record(OperationName(op), OutcomeName(LinkOutcome::Cancelled), kExitRefused);
    return kExitRefused;
}

void DeviceSession::Close() {
    if (runtime_) runtime_->Close();
}

std::optional<std::string> DeviceSession::open(const std::string&, const std::string&) {
    return std::nullopt;
}

std::optional<std::string> DeviceSession::save(const std::string&) {
    return answers_.saveAs;
}

std::optional<EraseChoice> DeviceSession::EraseDialog() {
    return answers_.erase;
}

std::optional<int> DeviceSession::PortDialog(const std::string&) {
    return std::nullopt;
}

bool DeviceSession::DebugDialog(std::string& text) {
    if (!answers_.debugVector) return false;
    text = *answers_.debugVector;
    return true;
}

} // namespace bw::cli
