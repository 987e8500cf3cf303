// The protocol engine's receive handler fed arbitrary byte streams, split into arbitrary receive
// events, in every link state and operation, with the user's commands and the watchdog ticking
// in between. The input layout is described in link_rig.h.
//
// Invariants: after a long silence the link has come back to idle with the controls given back
// (or, in a quick run, the program has closed); every chip command ended with exactly one Finished
// notification; the code memory keeps the chip's shape.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < fuzz::kLinkHeaderSize) return 0;
    fuzz::LinkRig rig(data);
    static const bool trace = std::getenv("BW_FUZZ_TRACE") != nullptr;
    rig.view.trace = trace;
    rig.start();
    int chipCommands = 0;
    bool autoProgram = false;
    std::size_t at = fuzz::kLinkHeaderSize;
    while (at < size && !rig.host.closed) {
        const std::uint8_t tag = data[at++];
        if (trace)
            std::fprintf(stderr, "t=%ld state %d event %02X\n", rig.clock.now(),
                         StateNumber(rig.engine.State()), tag);
        if (tag < 0x40) {
            const std::size_t n = std::min<std::size_t>(tag + 1u, size - at);
            rig.deliver(data + at, n);
            at += n;
        } else if (tag < 0x80) {
            rig.clock.advance((tag - 0x3F) * 10L);
        } else if (tag < 0xC0) {
            if (IsChipCommand(tag - 0x80)) ++chipCommands;
            rig.command(tag - 0x80);
            autoProgram = autoProgram || rig.engine.Screen().AutoProgramChecked;
        } else {
            rig.clock.advance((tag - 0xBF) * 100L);
        }
        CheckShape(rig.host.code, rig.host.chip, false);
    }

    // Silence from the board: the watchdog has to bring the link back to rest.
    if (!rig.host.closed) rig.clock.advance(60000);
    CheckShape(rig.host.code, rig.host.chip, true);
    if (rig.host.closed) return 0;
    const LinkEngine& e = rig.engine;
    BW_FUZZ_CHECK(e.State() == LinkState::Idle);
    BW_FUZZ_CHECK(!e.Timer1Enabled());
    BW_FUZZ_CHECK(!e.WaitPending());
    BW_FUZZ_CHECK(e.Screen().ControlsEnabled);
    // A quick run presses Program itself after every board announcement, and the auto program
    // loop after every chip it finds in the socket.
    if (!rig.engine.Options().QuickMode && !autoProgram)
        BW_FUZZ_CHECK(rig.view.commands == chipCommands);
    return 0;
}
