// The protocol engine's receive handler fed arbitrary byte streams, split into arbitrary receive
// events, in every link state and operation, with the user's commands and the watchdog ticking
// in between. The input layout is described in link_rig.h.
//
// Invariants: after a long silence the link has come back to idle with the controls given back
// (or, in a quick run, the program has closed); every chip command, the user's and the presses of
// Program the link makes by itself, ended with exactly one Finished notification; the code memory
// keeps the chip's shape; what the engine sends fits the state it is in; once a quick run has
// closed the program, the link stays silent whatever still arrives.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/link_rig.h"

namespace {

using namespace bw;

// The code memory keeps the chip's shape (its sizes and ID length); while an exchange runs a read
// may have filled only part of it, never more.
void CheckShape(const CodeMemory& m, const ChipRecord& chip, bool atRest) {
    const auto romSize = static_cast<std::size_t>(chip.ROMsize);
    const auto eepromSize = static_cast<std::size_t>(chip.EEPROMsize);
    if (atRest) {
        BW_FUZZ_CHECK(m.ROM.empty() || m.ROM.size() == romSize);
        BW_FUZZ_CHECK(m.EEPROM.empty() || m.EEPROM.size() == eepromSize);
    } else {
        BW_FUZZ_CHECK(m.ROM.size() <= romSize);
        BW_FUZZ_CHECK(m.EEPROM.size() <= eepromSize);
    }
    // ROM words are kept as the board sent them: a read may give words wider than WordMask.
    BW_FUZZ_CHECK(m.IdText.size() == (chip.WordMask == 0xFFFF ? 8u : 4u));
    for (const int f : m.Fuse)
        BW_FUZZ_CHECK(f >= 0 && f <= 0xFFFF);
}

// Commands that always end with one Finished notification of their own.
bool IsChipCommand(int which) {
    const int c = which % fuzz::kCommandCount;
    return (c >= 0 && c <= 7) || c == 11;
}

// What the engine sends, one Send at a time, checked against the state it is sent in.
class SendChecker : public test::Peer {
  public:
    explicit SendChecker(fuzz::LinkRig& rig) : rig_(rig) { rig.port.peer = this; }
    int sends = 0;

  private:
    void hostBytes(const std::vector<std::uint8_t>& bytes) override {
        ++sends;
        const LinkEngine& e = rig_.engine;
        // Nothing goes out once the program is closing.
        BW_FUZZ_CHECK(rig_.host.closed == 0);
        if (!block_.empty()) {
            // The chip parameter block follows its command, one value per Send.
            BW_FUZZ_CHECK(bytes == block_.front());
            block_.erase(block_.begin());
            return;
        }
        BW_FUZZ_CHECK(!bytes.empty());
        if (bytes == std::vector<std::uint8_t>{'P', 3}) {
            // A chip command starts only from rest: never in the middle of an exchange. The
            // idle probe of the board is rest too: the controls stay free while it runs.
            BW_FUZZ_CHECK(e.State() == LinkState::Idle || e.State() == LinkState::PortOn ||
                          e.State() == LinkState::AutoInsert || e.State() == LinkState::Probe);
            block_ = ParameterBlock();
        } else if (bytes == std::vector<std::uint8_t>{'P', 18} ||
                   bytes == std::vector<std::uint8_t>{'P', 19}) {
            // The auto program loop's waits for a chip are asked for only while it runs.
            BW_FUZZ_CHECK(e.Facts().AutoProgram);
        }
    }

    std::vector<std::vector<std::uint8_t>> ParameterBlock() const {
        const ChipRecord& chip = rig_.host.chip;
        int power = chip.PowerSequence;
        if (rig_.engine.Options().ICSPMode) {
            if (power == 2) power = 1;
            if (power == 4) power = 3;
        }
        const auto hiLo = [](int v) {
            return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v >> 8 & 0xFF),
                                             static_cast<std::uint8_t>(v & 0xFF)};
        };
        std::vector<std::vector<std::uint8_t>> block{hiLo(chip.ROMsize), hiLo(chip.EEPROMsize)};
        for (const int v :
             {CoreCode(chip.CoreType), static_cast<int>(chip.ChipFlags), chip.ProgramDelay, power,
              chip.EraseMode, chip.ProgramTries, chip.OverProgram})
            block.push_back({static_cast<std::uint8_t>(v & 0xFF)});
        return block;
    }

    fuzz::LinkRig& rig_;
    std::vector<std::vector<std::uint8_t>> block_; // the rest of a parameter block under way
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < fuzz::kLinkHeaderSize) return 0;
    fuzz::LinkRig rig(data);
    static const bool trace = std::getenv("BW_FUZZ_TRACE") != nullptr;
    rig.view.trace = trace;
    SendChecker sends(rig);
    rig.start();
    int chipCommands = 0;
    // Every command the user gave and every press of Program the link made itself has ended.
    const auto allEnded = [&] {
        return rig.view.commands == chipCommands + rig.view.automaticPresses;
    };
    std::size_t at = fuzz::kLinkHeaderSize;
    while (at < size) {
        const std::uint8_t tag = data[at++];
        if (trace)
            std::fprintf(stderr, "t=%ld state %d event %02X\n", rig.clock.now(),
                         StateNumber(rig.engine.State()), tag);
        const bool closed = rig.host.closed > 0;
        const int shown = rig.prompter.shown;
        const bool waiting = rig.engine.WaitPending();
        const int sent = sends.sends;
        if (tag < 0x40) {
            const std::size_t n = std::min<std::size_t>(tag + 1u, size - at);
            rig.deliver(data + at, n);
            at += n;
            // While the board is held in reset or a wait runs, what arrives is line noise.
            if (waiting) BW_FUZZ_CHECK(sends.sends == sent);
        } else if (tag < 0x80) {
            rig.clock.advance((tag - 0x3F) * 10L);
        } else if (tag < 0xC0) {
            // A closed program has no buttons left to press.
            if (closed) continue;
            if (IsChipCommand(tag - 0x80)) ++chipCommands;
            rig.command(tag - 0x80);
        } else {
            rig.clock.advance((tag - 0xBF) * 100L);
        }
        CheckShape(rig.host.code, rig.host.chip, false);
        // A quick run closes the program only when its command has ended; from then on nothing
        // more ends, and no box pops up over a closing program.
        if (rig.host.closed > 0) BW_FUZZ_CHECK(allEnded());
        if (closed) BW_FUZZ_CHECK(rig.prompter.shown == shown);
    }

    // Silence from the board: the watchdog has to bring the link back to rest.
    if (rig.host.closed == 0) rig.clock.advance(60000);
    // The auto program loop waits for a chip as long as it takes, silence or not; switched off
    // as the user would, it has to leave the link at rest too.
    if (rig.host.closed == 0 && rig.engine.Facts().AutoProgram) {
        rig.engine.AutoProgramClick();
        rig.clock.advance(60000);
    }
    CheckShape(rig.host.code, rig.host.chip, true);
    BW_FUZZ_CHECK(allEnded());
    if (rig.host.closed > 0) return 0;
    const LinkEngine& e = rig.engine;
    BW_FUZZ_CHECK(e.State() == LinkState::Idle);
    BW_FUZZ_CHECK(!e.Timer1Enabled());
    BW_FUZZ_CHECK(!e.WaitPending());
    BW_FUZZ_CHECK(e.Facts().ControlsEnabled);
    return 0;
}
