#include "campaign_run.h"

#include <algorithm>
#include <deque>
#include <type_traits>

#include "support/board_rig.h"

namespace bw::test {
namespace {

constexpr int kAnnouncement = 256;
// Fake time an operation and the reactions to a fault may take at most; beyond it is a hang.
constexpr long kOperationLimitMs = 120000;
constexpr long kSettleLimitMs = 10000;
// Noise that is no reply letter, no board type and not the 0x00 that state 14 skips.
const Bytes kNoise = {0xA5, 0x5A, 0xFF};

const char* const kDataError = "Received data error.\r\rAbout to apply reset...";
const char* const kNoAnswer = "The board is not responding\r\rAbout to apply reset...";
const char* const kResetFailed = "Reset failed. Please check...";
const char* const kMismatchPrefixes[] = {"ROM error at 0x", "EEPROM error at 0x",
                                         "ID error\r\rGood ", "Fuse error 0x",
                                         "ROM programming error at address 0x"};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The engine and the stand-in board, with a line between them that can spoil one reply.
class CampaignRig : public Peer {
  public:
    CampaignRig(const OpSpec& spec, sim::BoardOptions options)
        : rig_([](Prompter& p) { return std::make_unique<CalibratingHost>(p); }),
          board_(std::move(options)) {
        rig_.host.chip = spec.chip;
        rig_.port.peer = this;
        board_.setSink([this](const std::uint8_t* data, std::size_t size) {
            Chunk chunk{Bytes(data, data + size), false};
            if (armed_ && !hitSeen_ && board_.commandLog().size() >= hitLogSize_) {
                hitSeen_ = true;
                chunk.hit = true;
                if (spoil_ == FaultKind::Garbage)
                    chunk.bytes.insert(chunk.bytes.begin(), kNoise.begin(), kNoise.end());
                if (spoil_ == FaultKind::Wrong) chunk.bytes[0] ^= 0x20;
            }
            queue_.push_back(std::move(chunk));
        });
    }

    void hostBytes(const Bytes& bytes) override { board_.hostBytes(bytes); }
    void setDtr(bool on) override { board_.setDtr(on); }

    bool connect() {
        rig_.engine.SetProgramVersion(board_.boardType(), false);
        if (!rig_.engine.ActivateSerialPort(1)) return false;
        rig_.engine.ResetProgrammer();
        const bool done =
            runUntil([this] { return rig_.finishedCount(LinkOperation::Reset) > 0; }, 5000);
        rig_.view.finished.clear();
        return done && idle();
    }

    // The first reply chunk once the board's command log holds `logSize` entries is the one
    // to spoil (Garbage, Wrong) or only to note (Silence and Split come from the board itself).
    void arm(std::size_t logSize, std::optional<FaultKind> spoil) {
        armed_ = true;
        hitLogSize_ = logSize;
        spoil_ = spoil;
    }

    // Delivers, lets the board's time pass and runs timers in 10 ms steps until pred holds.
    bool runUntil(const std::function<bool()>& pred, long ms) {
        for (long t = 0; t < ms; t += 10) {
            deliver();
            board_.advance(10);
            deliver();
            if (pred()) return true;
            rig_.clock.advance(10);
        }
        deliver();
        return pred();
    }

    bool idle() {
        LinkEngine& e = rig_.engine;
        return e.State() == LinkState::Idle && !e.CommandsLocked() && !e.Timer1Enabled() &&
               !e.WaitPending() && rig_.incoming.empty() && queue_.empty();
    }

    Rig& rig() { return rig_; }
    sim::Board& board() { return board_; }
    std::optional<LinkState> hitState() const { return hitState_; }

  private:
    struct Chunk {
        Bytes bytes;
        bool hit;
    };
    // Chunks wait here while a message box is open, so each is handled by the state that
    // follows the box, as behind a modal box.
    void deliver() {
        while (!queue_.empty()) {
            Chunk chunk = std::move(queue_.front());
            queue_.pop_front();
            if (chunk.hit) hitState_ = rig_.engine.State();
            rig_.engine.Serial1RxData(chunk.bytes.data(), chunk.bytes.size());
        }
    }

    Rig rig_;
    sim::Board board_;
    std::deque<Chunk> queue_;
    bool armed_ = false;
    bool hitSeen_ = false;
    std::size_t hitLogSize_ = 0;
    std::optional<FaultKind> spoil_;
    std::optional<LinkState> hitState_;
};

struct Snapshot {
    ChipRecord chip;
    LinkOptions options;
    int model;
    bool resetLevel;
    bool positive1;
    int port;
    CodeMemory code;
};

Snapshot Take(CampaignRig& r) {
    LinkEngine& e = r.rig().engine;
    return {r.rig().host.chip,           e.Options(),    e.ProgrammerModel(), e.ResetLevel(),
            e.Facts().PositiveReset, e.PortNumber(), r.rig().host.code};
}

bool SameChip(const ChipRecord& a, const ChipRecord& b) {
    return a.Name == b.Name && a.SocketImage == b.SocketImage && a.EraseMode == b.EraseMode &&
           a.FlashChip == b.FlashChip && a.PowerSequence == b.PowerSequence &&
           a.FastPower == b.FastPower && a.ProgramDelay == b.ProgramDelay &&
           a.ProgramTries == b.ProgramTries && a.OverProgram == b.OverProgram &&
           a.CoreType == b.CoreType && a.ROMsize == b.ROMsize && a.EEPROMsize == b.EEPROMsize &&
           a.FUSEblank == b.FUSEblank && a.FuseCount == b.FuseCount && a.CPwarn == b.CPwarn &&
           a.CALword == b.CALword && a.BandGap == b.BandGap && a.ICSPonly == b.ICSPonly &&
           a.ChipID == b.ChipID && a.ListFuseWord == b.ListFuseWord && a.WordMask == b.WordMask &&
           a.ChipFlags == b.ChipFlags && a.Is16F54or57 == b.Is16F54or57;
}

// What must hold after any run: the chip record, the switches and the shape of the code
// memory survive, and a programming or verify run leaves its source data as it was.
std::string CheckInvariants(const OpSpec& spec, const Snapshot& before, CampaignRig& r) {
    const Snapshot after = Take(r);
    std::string problem;
    if (!SameChip(before.chip, after.chip)) problem += "chip record changed; ";
    const LinkOptions &o = before.options, &n = after.options;
    if (o.QuickMode != n.QuickMode || o.IgnoreBlankCheck != n.IgnoreBlankCheck ||
        o.AutoUpdateFiles != n.AutoUpdateFiles || o.ICSPMode != n.ICSPMode)
        problem += "option switches changed; ";
    if (before.model != after.model || before.resetLevel != after.resetLevel ||
        before.positive1 != after.positive1 || before.port != after.port)
        problem += "programmer model, reset level or port changed; ";
    const CodeMemory& c = after.code;
    const auto rom = static_cast<std::size_t>(spec.chip.ROMsize);
    const auto eeprom = static_cast<std::size_t>(spec.chip.EEPROMsize);
    if (!c.ROM.empty() && c.ROM.size() != rom)
        problem += "ROM holds " + std::to_string(c.ROM.size()) + " words; ";
    if (!c.EEPROM.empty() && c.EEPROM.size() != eeprom)
        problem += "EEPROM holds " + std::to_string(c.EEPROM.size()) + " bytes; ";
    if (spec.op == LinkOperation::Program || spec.op == LinkOperation::Verify) {
        const CodeMemory& b = before.code;
        if (c.ROM != b.ROM || c.EEPROM != b.EEPROM || c.IdText != b.IdText || c.Fuse != b.Fuse)
            problem += "source data changed; ";
    }
    return problem;
}

bool SameCode(const CodeMemory& a, const CodeMemory& b) {
    return a.ROM == b.ROM && a.EEPROM == b.EEPROM && a.IdText == b.IdText && a.Fuse == b.Fuse;
}

std::vector<std::string> Messages(const Rig& rig) {
    std::vector<std::string> out;
    for (const auto& q : rig.prompter.asked)
        out.push_back(q.text);
    return out;
}

// Sets up a rig for the operation and connects it; the board keeps its command log from here on.
std::unique_ptr<CampaignRig> MakeRig(const OpSpec& spec, sim::FaultPlan plan,
                                     std::string& problem) {
    sim::BoardOptions options = sim::BoardOptions::ForRecord(spec.chip, 1);
    options.faults = std::move(plan);
    if (spec.autoLoop) options.autoChipPolls = 5; // a chip comes and goes 50 ms after asked for
    auto r = std::make_unique<CampaignRig>(spec, std::move(options));
    if (!r->connect()) problem = "connect failed";
    spec.prepare(r->board(), r->rig().host);
    r->rig().engine.Options().AutoUpdateFiles = false;
    r->rig().engine.Options().QuickMode = spec.quick;
    r->rig().prompter.asked.clear();
    return r;
}

// The byte the Wrong fault changes (bit 5 of the reply's first byte), as it shows in a cell.
bool IsFlippedByte(unsigned a, unsigned b) {
    const unsigned x = a ^ b;
    return x == 0x20 || x == 0x2000;
}

// Exactly one cell differs, and by the flipped byte.
template <typename T> int FlippedCells(const std::vector<T>& clean, const std::vector<T>& got) {
    if (clean.size() != got.size()) return -1;
    int flipped = 0;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        if (clean[i] == got[i]) continue;
        if (!IsFlippedByte(clean[i], got[i])) return -1;
        ++flipped;
    }
    return flipped;
}

bool OneCellFlipped(const CodeMemory& clean, const CodeMemory& got) {
    if (got.IdText != clean.IdText || got.Fuse != clean.Fuse) return false;
    const int rom = FlippedCells(clean.ROM, got.ROM);
    const int eeprom = FlippedCells(clean.EEPROM, got.EEPROM);
    return rom >= 0 && eeprom >= 0 && rom + eeprom == 1;
}

// A read that took the noise as its first bytes: the clean data moved up behind it.
bool NoiseReadAsData(const CodeMemory& clean, const CodeMemory& got) {
    if (got.IdText != clean.IdText || got.Fuse != clean.Fuse) return false;
    const auto shifted = [](const auto& area, int bytesPerCell) {
        Bytes stream = kNoise;
        for (const auto cell : area)
            for (int b = bytesPerCell - 1; b >= 0; --b)
                stream.push_back(static_cast<std::uint8_t>(cell >> (8 * b)));
        auto out = area;
        for (std::size_t i = 0; i < out.size(); ++i) {
            unsigned v = 0;
            for (int b = 0; b < bytesPerCell; ++b)
                v = v << 8 | stream[i * static_cast<std::size_t>(bytesPerCell) +
                                    static_cast<std::size_t>(b)];
            out[i] = static_cast<typename std::decay_t<decltype(area)>::value_type>(v);
        }
        return out;
    };
    const bool rom =
        got.EEPROM == clean.EEPROM && !clean.ROM.empty() && got.ROM == shifted(clean.ROM, 2);
    const bool eeprom =
        got.ROM == clean.ROM && !clean.EEPROM.empty() && got.EEPROM == shifted(clean.EEPROM, 1);
    return rom || eeprom;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \r", at), text.size());
        out.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The messages are the clean run's, but for one two-digit HEX byte of one of them that has
// the flipped bit.
bool OneShownByteFlipped(const std::vector<std::string>& clean,
                         const std::vector<std::string>& got) {
    if (clean.size() != got.size()) return false;
    int flipped = 0;
    for (std::size_t m = 0; m < clean.size(); ++m) {
        if (clean[m] == got[m]) continue;
        const auto a = Words(clean[m]), b = Words(got[m]);
        if (a.size() != b.size()) return false;
        for (std::size_t w = 0; w < a.size(); ++w) {
            if (a[w] == b[w]) continue;
            if (a[w].size() != 2 || b[w].size() != 2) return false;
            const unsigned x = std::stoul(a[w], nullptr, 16), y = std::stoul(b[w], nullptr, 16);
            if ((x ^ y) != 0x20) return false;
            ++flipped;
        }
    }
    return flipped == 1;
}

// The first message that belongs to a reaction decides: what follows it (a reset, a stream
// that goes on after a difference was found) is the reaction's own consequence. A run that
// ends as the clean one counts as clean only with the clean run's code memory.
Reaction Classify(const std::vector<std::string>& messages, const CodeMemory& code,
                  const CleanRun& clean, std::optional<LinkOutcome> outcome, bool closed) {
    for (const auto& m : messages) {
        if (StartsWith(m, kDataError)) return Reaction::DataError;
        if (StartsWith(m, kNoAnswer)) return Reaction::NoAnswer;
        if (StartsWith(m, kResetFailed)) return Reaction::ResetFailed;
        for (const char* prefix : kMismatchPrefixes)
            if (StartsWith(m, prefix)) return Reaction::Mismatch;
    }
    const bool endsAsClean = outcome == clean.outcome && closed == (clean.closed > 0);
    if (endsAsClean && messages == clean.messages) {
        if (SameCode(code, clean.code)) return Reaction::AsClean;
        if (OneCellFlipped(clean.code, code)) return Reaction::ReadWord;
        if (NoiseReadAsData(clean.code, code)) return Reaction::ReadShifted;
        return Reaction::Other;
    }
    if (endsAsClean && SameCode(code, clean.code) && OneShownByteFlipped(clean.messages, messages))
        return Reaction::ShownByte;
    if (closed) return Reaction::QuickClose;
    if (messages.empty()) return Reaction::SilentIdle;
    return Reaction::Other;
}

bool Finished(const OpSpec& spec, CampaignRig& r) {
    if (r.rig().host.closed > 0) return true;
    if (!spec.autoLoop) return r.rig().finishedCount(spec.op) > 0;
    // Round the loop to the next chip, or out of it (a fault ends the loop).
    LinkEngine& e = r.rig().engine;
    if (!e.Facts().AutoProgram) return r.idle();
    return r.rig().finishedCount(spec.op) > 0 && e.State() == LinkState::AutoInsert;
}

// The user switches the auto program loop off, if it still runs.
void LeaveAutoLoop(const OpSpec& spec, CampaignRig& r) {
    if (spec.autoLoop && r.rig().engine.Facts().AutoProgram)
        r.rig().engine.AutoProgramClick();
}

} // namespace

const char* FaultKindLabel(FaultKind kind) {
    switch (kind) {
    case FaultKind::Silence:
        return "silence";
    case FaultKind::Garbage:
        return "garbage";
    case FaultKind::Split:
        return "split";
    case FaultKind::Wrong:
        return "wrong";
    }
    return "?";
}

const char* ReactionLabel(Reaction reaction) {
    switch (reaction) {
    case Reaction::AsClean:
        return "as clean";
    case Reaction::DataError:
        return "data error and reset";
    case Reaction::NoAnswer:
        return "no answer and reset";
    case Reaction::ResetFailed:
        return "reset failed";
    case Reaction::Mismatch:
        return "difference reported";
    case Reaction::QuickClose:
        return "quick-mode close";
    case Reaction::SilentIdle:
        return "silently idle";
    case Reaction::ReadWord:
        return "changed word read";
    case Reaction::ReadShifted:
        return "noise read as data";
    case Reaction::ShownByte:
        return "changed byte shown";
    case Reaction::Other:
        return "other";
    }
    return "?";
}

CleanRun RunClean(const OpSpec& spec) {
    CleanRun clean;
    auto r = MakeRig(spec, {}, clean.problem);
    const std::size_t base = r->board().commandLog().size();
    spec.start(r->rig().engine);
    if (!r->runUntil([&] { return Finished(spec, *r); }, kOperationLimitMs))
        clean.problem += "clean run did not finish; ";
    LeaveAutoLoop(spec, *r);
    if (!spec.quick && !r->runUntil([&] { return r->idle(); }, kSettleLimitMs))
        clean.problem += "clean run did not end idle; ";
    clean.outcome = r->rig().outcome(spec.op);
    clean.messages = Messages(r->rig());
    clean.closed = r->rig().host.closed;
    clean.code = r->rig().host.code;
    const auto& log = r->board().commandLog();
    if (spec.op == LinkOperation::Reset) {
        clean.steps.push_back({kAnnouncement, 2}); // the first one was the connect's
        return clean;
    }
    for (std::size_t i = base; i < log.size(); ++i) {
        const int command = log[i];
        const auto nth =
            std::count(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(i) + 1, command);
        clean.steps.push_back({command, static_cast<int>(nth)});
    }
    return clean;
}

FaultResult RunWithFault(const OpSpec& spec, const CleanRun& clean, std::size_t step,
                         FaultKind kind) {
    FaultResult result;
    const Step& s = clean.steps.at(step);
    sim::FaultPlan plan;
    if (kind == FaultKind::Silence)
        plan.faults.push_back(
            {.kind = sim::FaultKind::Silence, .command = s.command, .nth = s.nth, .times = 1});
    if (kind == FaultKind::Split)
        plan.faults.push_back({.kind = sim::FaultKind::Split,
                               .command = s.command,
                               .nth = s.nth,
                               .times = 1,
                               .count = 1});
    auto r = MakeRig(spec, plan, result.problem);
    const Snapshot before = Take(*r);
    const std::size_t base = r->board().commandLog().size();
    const bool spoils = kind == FaultKind::Garbage || kind == FaultKind::Wrong;
    r->arm(spec.op == LinkOperation::Reset ? base : base + step + 1,
           spoils ? std::optional(kind) : std::nullopt);

    spec.start(r->rig().engine);
    if (!r->runUntil([&] { return Finished(spec, *r); }, kOperationLimitMs))
        result.problem += "operation did not finish (hang); ";
    LeaveAutoLoop(spec, *r);
    // After a reaction the board is reset; the link must come back to idle, unless quick mode
    // closes the program (possibly after the reset, at the end of the run it starts again).
    const auto closing = [&] { return r->rig().host.closed > 0; };
    if (!r->runUntil([&] { return closing() || r->idle(); }, kSettleLimitMs))
        result.problem += "link did not return to idle (state " +
                          std::to_string(static_cast<int>(r->rig().engine.State())) + "); ";
    const bool closed = closing();
    result.problem += CheckInvariants(spec, before, *r);
    result.hitState = r->hitState();
    result.messages = Messages(r->rig());
    result.reaction =
        Classify(result.messages, r->rig().host.code, clean, r->rig().outcome(spec.op), closed);
    return result;
}

std::set<Reaction> ExpectedReactions(const OpSpec& spec, std::size_t step, FaultKind kind,
                                     std::optional<LinkState> hitState) {
    // A receive error closes the main window in quick mode, without a message.
    const Reaction dataError = spec.quick ? Reaction::QuickClose : Reaction::DataError;
    if (spec.op == LinkOperation::Reset) {
        switch (kind) {
        case FaultKind::Silence:
            return {Reaction::ResetFailed};
        case FaultKind::Split: // a lone 'B' waits for its type byte
            return {Reaction::AsClean};
        case FaultKind::Garbage:
        case FaultKind::Wrong: // an announcement that does not start with 'B'
            return {Reaction::SilentIdle};
        }
    }
    // The protocol query and the auto program loop's first wait for a chip start no
    // operation, so the link still counts as just reset: the watchdog reports a failed reset
    // instead of probing.
    const bool justReset = spec.op == LinkOperation::Protocol || (spec.autoLoop && step == 0);
    const Reaction silence = justReset ? Reaction::ResetFailed : Reaction::NoAnswer;
    switch (kind) {
    case FaultKind::Silence:
        return {silence};
    case FaultKind::Split:
        return {Reaction::AsClean};
    case FaultKind::Garbage:
    case FaultKind::Wrong:
        break;
    }
    if (!hitState) return {}; // the fault must reach the engine
    const bool garbage = kind == FaultKind::Garbage;
    using S = LinkState;
    switch (*hitState) {
    // n = k tests: a longer buffer is never consumed and the watchdog ends the wait.
    case S::Params:
    case S::BoardType:
    case S::BoardTypeX:
    case S::ConfigRead:
    case S::ProgRomStart:
    case S::ProgEepromStart:
    case S::ProgEeprom:
    case S::ProgConfigBlock:
    case S::Prog16IdBlock:
    case S::Prog16FuseCheck:
    case S::AwaitQuit:
    case S::DebugWriteResult:
        return {garbage ? silence : dataError};
    // n = k tests that take any content.
    case S::ProgConfigOn:
    case S::ProtocolQuery: // the first of the five bytes is dropped unseen
        return {garbage ? silence : Reaction::AsClean};
    case S::DebugReadResult: // the four bytes are shown as they came
        return {garbage ? silence : Reaction::ShownByte};
    // "any" replies.
    case S::ReadDone:
    case S::ProgConfigOff:
    case S::Prog16IdOff:
    case S::EndExchange:
        return {Reaction::AsClean};
    // Blocks of data: a read takes what comes (nothing tells a changed byte or noise apart
    // from data, and bytes beyond the memory are dropped); a comparison finds the difference.
    case S::ReadRom:
    case S::ReadEeprom:
        return {garbage ? Reaction::ReadShifted : Reaction::ReadWord};
    case S::VerifyRom:
    case S::VerifyEeprom:
    case S::ProgEepromCheck:
        return {Reaction::Mismatch};
    // Literal replies, first-byte and byte-by-byte tests, and the erase result (n = 1, any
    // other length an error).
    case S::VoltsOn:
    case S::ChipIdCheck:
    case S::ReadRomStart:
    case S::ReadEepromStart:
    case S::VerifyRomStart:
    case S::VerifyEepromStart:
    case S::VerifyConfig:
    case S::BlankRomStart:
    case S::BlankRom:
    case S::BlankEepromStart:
    case S::BlankEeprom:
    case S::BlankReport:
    case S::EraseBeforeProgram:
    case S::EraseBeforeProgramDone:
    case S::EraseStart:
    case S::EraseCalOff:
    case S::EraseCalWrite:
    case S::EraseResult:
    case S::EraseNoRom:
    case S::ProgRom:
    case S::ProgEepromCheckStart:
    case S::ProgConfig:
    case S::ProgConfigRead:
    case S::ProgConfigCheck:
    case S::Prog16IdOn:
    case S::Prog16IdRead:
    case S::Prog16FuseOff:
    case S::Prog16FuseOn:
    case S::Prog16FuseRead:
    case S::DebugWriteStart:
    case S::DebugReadStart:
    case S::AutoRemovalAck:
    case S::AutoRemoval:
    case S::AutoInsertAck:
    case S::AutoInsert:
        return {dataError};
    case S::None:
    case S::Idle:
    case S::PortOn:
    case S::Probe: // a board that answers the probe at all is no silent one
        break;
    }
    return {};
}

} // namespace bw::test
