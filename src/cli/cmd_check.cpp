// burnwell-cli check: opens the port, resets the board as the window does, and tells step by
// step what was seen, so a user can tell a wrong port from a silent board or another model.

#include <QJsonArray>
#include <QJsonObject>
#include <ostream>

#include "app/board_check.h"
#include "app/command_outcome.h"
#include "cli/commands.h"
#include "cli/device_session.h"
#include "link/programmer_model.h"

namespace bw::cli {

namespace {

LinkOutcome OutcomeOfExit(int status) {
    switch (status) {
    case kExitOk: return LinkOutcome::Success;
    case kExitRefused: return LinkOutcome::Refused;
    case kExitMismatch: return LinkOutcome::Mismatch;
    case kExitNoAnswer: return LinkOutcome::NoAnswer;
    default: return LinkOutcome::ProtocolError;
    }
}

} // namespace

int RunCheck(CliContext& ctx) {
    if (!ctx.options.args.empty()) {
        ctx.output.Error("check takes no arguments");
        return kExitUsage;
    }
    DeviceSession s(ctx);
    const bool withChip = !ctx.options.chip.empty();
    if (auto exit = s.Prepare(withChip, {})) return *exit;

    BoardCheckFacts f;
    f.model = s.Model().ProgrammerModel();
    f.resetLevel = ModelInfo(f.model).ResetPolarityMenu && s.Model().PositiveReset();
    s.Runtime().SetReceiveWatch([&f](const std::uint8_t* data, std::size_t size) {
        f.heard.insert(f.heard.end(), data, data + size);
    });
    const std::optional<int> connected = s.Connect();
    f.port = s.Runtime().PortName();
    f.opened = s.Model().PortOpen();
    if (f.opened) {
        f.reset = connected ? OutcomeOfExit(*connected) : LinkOutcome::Success;
        f.applied = s.Runtime().AppliedLineSettings();
        f.standIn = s.Runtime().StandIn() != nullptr;
    }
    f.modelAfter = s.Model().ProgrammerModel();
    const bool matched = f.reset == LinkOutcome::Success && f.modelAfter == f.model;
    if (matched) {
        const std::vector<std::uint8_t> announcement = f.heard;
        f.heard.clear();
        f.protocol = OutcomeOfExit(s.Run([&] { s.Model().Version1Click(); }));
        // The reply: the board's 'P', then its four characters.
        if (f.heard.size() >= 5) f.firmware.assign(f.heard.begin() + 1, f.heard.begin() + 5);
        f.heard = announcement;
        if (withChip && f.protocol == LinkOutcome::Success) {
            f.chip = s.Model().Chips().Chip().Name;
            f.chipId = OutcomeOfExit(s.Run([&] { s.Model().ReadChipID1Click(); }));
        }
    }
    s.Runtime().SetReceiveWatch({});
    s.Close();

    const BoardCheckReport report = DescribeBoardCheck(f);
    const int status = ExitStatusFor(report.verdict);
    if (ctx.output.Json()) {
        QJsonArray lines;
        for (const std::string& line : report.lines)
            lines.append(JsonText(line));
        ctx.output.Line(QJsonObject{{"type", "check"}, {"lines", lines}});
    } else {
        ctx.out << PrintableText(report.Text());
    }
    ctx.output.Record("check", LinkOutcomeName(report.verdict), status);
    return status;
}

} // namespace bw::cli
