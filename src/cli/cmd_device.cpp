// The device commands: each runs exactly the main window's command that it names.

#include <ostream>

#include "cli/commands.h"
#include "cli/device_session.h"

namespace bw::cli {

namespace {

// Prepares, connects and runs one command of the main window.
int RunOnBoard(CliContext& ctx, bool chipRequired, const std::vector<std::string>& files,
               const std::function<void(DeviceSession&)>& setUp,
               const std::function<void(LinkEngine&)>& command) {
    DeviceSession session(ctx);
    if (setUp) setUp(session);
    if (auto exit = session.Prepare(chipRequired, files)) return *exit;
    if (auto exit = session.Connect()) return *exit;
    const int status = session.Run([&] { command(session.Model().Link()); });
    session.Close();
    return status;
}

bool NeedFiles(CliContext& ctx) {
    if (!ctx.options.args.empty()) return true;
    ctx.err << "burnwell-cli: " << ctx.options.command << " needs at least one HEX file\n";
    return false;
}

} // namespace

int RunProgram(CliContext& ctx) {
    if (!NeedFiles(ctx)) return kExitUsage;
    return RunOnBoard(ctx, true, ctx.options.args, {}, [](LinkEngine& l) { l.ProgButtClick(); });
}

int RunRead(CliContext& ctx) {
    DeviceSession session(ctx);
    if (!ctx.options.output.empty()) session.Answers().saveAs = ctx.options.output;
    if (auto exit = session.Prepare(true, {})) return *exit;
    if (auto exit = session.Connect()) return *exit;
    int status = session.Run([&] { session.Model().Link().ReadButtClick(); });
    if (status == kExitOk && !ctx.options.output.empty() &&
        !session.Model().Files().SaveButtClick())
        status = kExitFailed;
    session.Close();
    return status;
}

int RunVerify(CliContext& ctx) {
    if (!NeedFiles(ctx)) return kExitUsage;
    return RunOnBoard(ctx, true, ctx.options.args, {}, [](LinkEngine& l) { l.VerfButtClick(); });
}

int RunBlank(CliContext& ctx) {
    return RunOnBoard(
        ctx, true, {}, [](DeviceSession& s) { s.Answers().erase = EraseChoice::EraseCheck; },
        [](LinkEngine& l) { l.BlankButtClick(); });
}

int RunErase(CliContext& ctx) {
    DeviceSession session(ctx);
    session.Answers().erase = EraseChoice::EraseChip;
    if (auto exit = session.Prepare(true, {})) return *exit;
    if (!session.Model().Chips().Chip().FlashChip) {
        ShowMessage(ctx.prompter, MsgKind::Error,
                    "This chip is not a flash chip: it cannot be erased electrically.");
        return kExitRefused;
    }
    if (auto exit = session.Connect()) return *exit;
    const int status = session.Run([&] { session.Model().Link().BlankButtClick(); });
    session.Close();
    return status;
}

int RunInfo(CliContext& ctx) {
    return RunOnBoard(ctx, true, {}, {}, [](LinkEngine& l) { l.ReadChipID1Click(); });
}

int RunProtocol(CliContext& ctx) {
    return RunOnBoard(ctx, false, {}, {}, [](LinkEngine& l) { l.Version1Click(); });
}

int RunReset(CliContext& ctx) {
    // Connecting resets the board and waits for its announcement: that is the whole command.
    DeviceSession session(ctx);
    if (auto exit = session.Prepare(false, {})) return *exit;
    if (auto exit = session.Connect()) return *exit;
    ctx.err << session.Model().StatusText() << '\n';
    session.Close();
    return kExitOk;
}

int RunDebugRead(CliContext& ctx) {
    return RunOnBoard(ctx, true, {}, {}, [](LinkEngine& l) { l.ReadDebugClick(); });
}

int RunDebugWrite(CliContext& ctx) {
    if (ctx.options.args.size() != 1) {
        ctx.err << "burnwell-cli: debug-write needs one address (up to 4 hex digits)\n";
        return kExitUsage;
    }
    const std::string address = ctx.options.args.front();
    return RunOnBoard(
        ctx, true, {}, [&](DeviceSession& s) { s.Answers().debugVector = address; },
        [](LinkEngine& l) { l.WriteDebugClick(); });
}

int RunAuto(CliContext& ctx) {
    if (!NeedFiles(ctx)) return kExitUsage;
    DeviceSession session(ctx);
    if (auto exit = session.Prepare(true, ctx.options.args)) return *exit;
    if (auto exit = session.Connect()) return *exit;
    // Each chip is one programming run of the auto program loop; --count ends the loop.
    int status = kExitOk;
    int done = 0;
    LinkEngine& link = session.Model().Link();
    link.AutoProgramClick();
    if (!link.Screen().AutoProgramChecked) {
        session.Close();
        return kExitRefused;
    }
    status = session.Run([] {});
    ++done;
    while (status == kExitOk && (ctx.options.count < 0 || done < ctx.options.count)) {
        status = session.Run([] {});
        ++done;
    }
    if (link.Screen().AutoProgramChecked) link.AutoProgramClick();
    session.Close();
    return status;
}

} // namespace bw::cli
