#include "cli/device_session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <ostream>

#include "app/chip_restore.h"
#include "cli/cli_output.h"
#include "common/text_file.h"
#include "serial/port_map.h"
#include "serial/sim_transport.h"
#include "serial/transport_factory.h"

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
ProgramPaths PathsFor(const CliContext& ctx) { return ctx.paths; }
} // namespace

DeviceSession::DeviceSession(CliContext& ctx)
    : ctx_(ctx), prompter_(ctx.prompter, [this] { SettleAfterBox(); }),
      view_(ctx.options.json, ctx.out, ctx.err), interrupt_([this] { Interrupt(); }) {
    // A box starts on a line of its own, not behind the progress bar.
    prompter_.SetBefore([this] { view_.EndLine(); });
    serial_ = std::make_unique<TSerial>(&prompter_);
    serial_->SetTransportFactory([this](int port) { return MakeTransport(port); });
    port_ = std::make_unique<SerialLinkPort>(*serial_);
    model_ =
        std::make_unique<ProjModel>(PathsFor(ctx), prompter_, static_cast<FileDialogs&>(*this),
                                    static_cast<LinkDialogs&>(*this), *port_, scheduler_, view_);
    port_->setDataHandler([this](const std::uint8_t* data, std::size_t size) {
        model_->Link().Serial1RxData(data, size);
    });
}

DeviceSession::~DeviceSession() {
    Close();
}

std::optional<int> DeviceSession::Prepare(bool chipRequired,
                                          const std::vector<std::string>& files) {
    const CliOptions& o = ctx_.options;
    Settings settings = model_->LoadSettings();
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
    model_->ApplySettings(settings);
    model_->SetIgnoreBlankCheck(settings.IgnoreBlankCheck1);
    if (!model_->LoadChipList()) return kExitFailed;
    if (chipRequired) {
        if (o.chip.empty()) {
            ctx_.output.Error("this command needs --chip NAME");
            return kExitUsage;
        }
        chipName_ = o.chip;
        if (model_->SelectChipByName(chipName_) < 0) {
            ShowMessage(prompter_, MsgKind::Error,
                        "Chip " + CommandLineChipName(chipName_) + " is not in the chip list");
            return kExitFailed;
        }
        if (o.icsp) model_->SetICSPMode(true);
    }
    files_ = files;
    if (!model_->LoadFiles(files_)) return kExitFailed;
    return std::nullopt;
}

std::unique_ptr<SerialTransport> DeviceSession::MakeTransport(int port) {
    PortAddress address;
    if (address_) {
        address = *address_;
    } else {
        address = ResolvePort(port, LoadPortsConf(model_->Paths().ReadDir), ListSerialDevices());
    }
    if (address.kind != PortAddress::Kind::Sim) {
        standIn_ = nullptr;
        return CreateTransport(address);
    }
    // The built-in stand-in answers as the selected board model with the selected chip in its
    // socket, and keeps that chip from one run to the next in a file beside the settings.
    const ChipRecord* chip = model_->Chips().IsChipSelected() ? &model_->Chips().Chip() : nullptr;
    sim::BoardOptions options =
        chip ? sim::BoardOptions::ForRecord(*chip, model_->Link().ProgrammerModel())
             : sim::BoardOptions{};
    options.boardType = model_->Link().ProgrammerModel();
    options.positiveReset = model_->Link().Screen().Positive1Checked;
    // In the auto program loop the chip leaves the socket and a new one arrives by itself.
    options.autoChipPolls = 5;
    auto transport = std::make_unique<SimTransport>(options);
    standIn_ = &transport->board();
    const std::string file = StandInFile();
    if (!file.empty() && FileExists(file)) standIn_->loadHex(file);
    return transport;
}

std::string DeviceSession::StandInFile() const {
    if (!model_->Chips().IsChipSelected()) return {};
    return model_->Paths().WriteDir + "standin-" + model_->Chips().Chip().Name + ".hex";
}

std::optional<int> DeviceSession::Connect() {
    int number = model_->Link().PortNumber();
    if (!ctx_.options.port.empty()) {
        PortChoice choice;
        std::string error;
        if (!ParsePortArgument(ctx_.options.port, choice, &error)) {
            ctx_.output.Error(error);
            return kExitUsage;
        }
        if (choice.address) {
            address_ = choice.address;
            number = 1; // the address stands for the port; the number only has to be valid
        } else {
            number = choice.number;
        }
    }
    // ports.conf is read again whenever the port opens; its faulty lines are told once here.
    const PortsConf conf = LoadPortsConf(model_->Paths().ReadDir);
    for (const std::string& error : conf.errors)
        ctx_.output.Warning(std::string(kPortsConfName) + ": " + error + " (line skipped)");
    const PortAddress address =
        address_ ? *address_ : ResolvePort(number, conf, ListSerialDevices());
    const bool noDevice = address.kind == PortAddress::Kind::Device && address.device.empty();
    ctx_.prompter.SetPortName(noDevice ? std::to_string(number) + " (no serial device)"
                                       : FormatPortAddress(address));
    if (!model_->Link().ActivateSerialPort(number)) {
        ctx_.output.Record("reset", "failed", kExitFailed);
        return kExitFailed;
    }
    model_->Link().ResetProgrammer();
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
    if (chipName_.empty() || model_->ChipSelected()) return true;
    if (model_->SelectChipByName(chipName_) < 0) {
        ShowMessage(prompter_, MsgKind::Error,
                    "Chip " + CommandLineChipName(chipName_) +
                        " is not in the chip list of this programmer model");
        return false;
    }
    return model_->LoadFiles(files_);
}

int DeviceSession::Run(const std::function<void()>& command) {
    command();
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
        if (model_->CloseRequested()) return std::nullopt;
        // Ctrl-C with nothing running on the board: there is nothing to wait for.
        if (interrupt_.Interrupted() && model_->Link().State() == LinkState::Idle)
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void DeviceSession::SettleAfterBox() {
    using namespace std::chrono;
    if (!model_ || !port_ || model_->Link().State() == LinkState::Idle) return;
    constexpr auto kQuiet = milliseconds(150);
    constexpr auto kLongest = milliseconds(3000);
    const auto start = steady_clock::now();
    // Bytes that arrive meanwhile are held by the link until the box's handler has returned.
    while (steady_clock::now() - start < kLongest &&
           steady_clock::now() - std::max(port_->LastReceive(), start) < kQuiet)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void DeviceSession::Interrupt() {
    ctx_.output.Warning("interrupted: cancelling");
    // As the Cancel button: the link resets the board at its next step and ends the operation.
    if (model_->Link().State() != LinkState::Idle) model_->Link().CanButtClick();
}

int DeviceSession::Cancelled(LinkOperation op) {
    ctx_.output.Record(OperationName(op), OutcomeName(LinkOutcome::Cancelled), kExitRefused);
    return kExitRefused;
}

void DeviceSession::Close() {
    if (standIn_) {
        const std::string file = StandInFile();
        if (!file.empty()) standIn_->dumpHex(file);
    }
    standIn_ = nullptr;
    if (port_) port_->close();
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
