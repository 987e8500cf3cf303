#pragma once
// The protocol engine wired to the suites' doubles for fuzzing: a hand-moved clock, a port that
// records what the engine sends (and hands it to a peer: the harness's checks, or a stand-in
// board when the seed maker attaches one), a host with a chip chosen by the input, and a
// prompter answering from the input.
//
// Input layout (shared by fuzz_link and make_link_seeds):
//   8 header bytes: model, core type, ROM size, EEPROM size, chip switches, options, answers x2
//   events, each a tag byte:
//     0x00..0x3F  deliver the next tag+1 bytes as one receive event
//     0x40..0x7F  let (tag-0x3F) x 10 ms pass
//     0x80..0xBF  a command of the user, (tag-0x80) modulo kCommandCount
//     0xC0..0xFF  let (tag-0xBF) x 100 ms pass

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "codemem/code_memory.h"
#include "fuzz/fuzz_support.h"
#include "link/link_engine.h"
#include "support/link_doubles.h"
#include "support/manual_scheduler.h"

namespace bw::fuzz {

constexpr std::size_t kLinkHeaderSize = 8;

// Counts the Finished notifications; with trace on (BW_FUZZ_TRACE set when replaying a finding)
// it also prints what the user would see.
class CountingView : public LinkView {
  public:
    void StatusChanged(const std::string& text) override {
        if (trace) std::fprintf(stderr, "  status: %s\n", text.c_str());
    }
    void Finished(LinkOperation op, LinkOutcome outcome) override {
        if (trace)
            std::fprintf(stderr, "  finished: op %d outcome %d\n", static_cast<int>(op),
                         static_cast<int>(outcome));
        if (op == LinkOperation::Reset)
            ++resets;
        else
            ++commands;
    }
    void ProgramPressedItself() override {
        if (trace) std::fprintf(stderr, "  Program pressed by the link\n");
        ++automaticPresses;
    }
    bool trace = false;
    int commands = 0;
    int resets = 0;
    int automaticPresses = 0;
};

// The chip of the header: a small chip of any core type, so that whole exchanges stay short.
inline ChipRecord LinkChip(const std::uint8_t* h) {
    constexpr int kRom[] = {0, 32, 64, 40, 8, 100, 256};
    constexpr int kEeprom[] = {0, 16, 64, 2, 33, 128};
    ChipRecord c;
    c.Name = "FUZZ";
    c.CoreType = static_cast<CoreTypeCode>(h[1] % 13);
    c.WordMask = WordMaskFor(c.CoreType);
    c.ROMsize = kRom[h[2] % std::size(kRom)];
    c.EEPROMsize = kEeprom[h[3] % std::size(kEeprom)];
    const std::uint8_t sw = h[4];
    c.FlashChip = sw & 0x01;
    c.CALword = sw & 0x02;
    c.BandGap = sw & 0x04;
    c.FastPower = sw & 0x08;
    c.CPwarn = sw & 0x10;
    c.ChipID = sw & 0x20 ? 0x0560 : 0xFFFF;
    c.Is16F54or57 = c.WordMask == 0xFFF && c.CoreType != CoreTypeCode::BIT14_H && (sw & 0x40);
    c.FuseCount = c.WordMask == 0xFFFF ? 7 : (sw & 0x80 ? 2 : 1);
    for (auto& f : c.FUSEblank)
        f = c.WordMask;
    c.PowerSequence = h[3] % 5;
    c.EraseMode = 1;
    c.ProgramTries = 1;
    c.ProgramDelay = 10;
    c.ChipFlags = static_cast<std::uint8_t>((c.CALword ? 1 : 0) | (c.BandGap ? 2 : 0) |
                                            (c.CoreType == CoreTypeCode::BIT16_A ? 4 : 0) |
                                            (c.FastPower ? 8 : 0));
    return c;
}

// The user's commands an event can give.
inline constexpr int kCommandCount = 16;

struct LinkRig {
    explicit LinkRig(const std::uint8_t* h)
        : prompter(static_cast<unsigned>(h[6]) | static_cast<unsigned>(h[7]) << 8) {
        model = h[0] % 6;
        host.chip = LinkChip(h);
        ResetCodeMemory(host.code, host.chip, true);
        // Some data to program: words and bytes that are not blank.
        for (std::size_t i = 0; i < host.code.ROM.size(); i += 3)
            host.code.ROM[i] = static_cast<std::uint16_t>((i * 0x1235 + h[2]) & host.chip.WordMask);
        for (std::size_t i = 0; i < host.code.EEPROM.size(); i += 2)
            host.code.EEPROM[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const std::uint8_t opt = h[5];
        engine.Options().QuickMode = opt & 0x01;
        engine.Options().IgnoreBlankCheck = opt & 0x02;
        engine.Options().AutoUpdateFiles = opt & 0x04;
        engine.Options().ICSPMode = opt & 0x08;
        // The erase dialog's answer: Erase & Check, Erase Chip or Cancel.
        constexpr std::optional<EraseChoice> kErase[] = {EraseChoice::EraseCheck,
                                                         EraseChoice::EraseChip, std::nullopt};
        host.eraseChoice = kErase[(opt >> 4) % 3];
        host.debugText = "12AB";
        // A save asked for before a read writes nothing, so such a read stops.
        host.saveWrites = false;
    }

    // Start-up: model, port and the board reset, as the program starts.
    void start() {
        engine.SetProgramVersion(model, false);
        engine.ActivateSerialPort(1);
        engine.ResetProgrammer();
    }

    void deliver(const std::uint8_t* data, std::size_t size) { engine.Serial1RxData(data, size); }

    void command(int which) {
        switch (which % kCommandCount) {
        case 0:
            return engine.ProgButtClick();
        case 1:
            return engine.ReadButtClick();
        case 2:
            return engine.VerfButtClick();
        case 3:
            return engine.BlankButtClick();
        case 4:
            return engine.ReadChipID1Click();
        case 5:
            return engine.ReadCalibrationAndBG();
        case 6:
            return engine.ReadDebugClick();
        case 7:
            return engine.WriteDebugClick();
        case 8:
            return engine.AutoProgramClick();
        case 9:
            return engine.CanButtClick();
        case 10:
            return engine.Reset1Click();
        case 11:
            return engine.Version1Click();
        case 12:
            return engine.ModelClick((model + 1) % 6);
        case 13:
            return engine.Positive1Click();
        case 14:
            return engine.SerialOff1Click();
        case 15:
            return engine.Port1Click();
        }
    }

    int model = 1;
    test::ManualScheduler clock;
    test::FakePort port{clock};
    CountingView view;
    BitPrompter prompter;
    test::TestHost host;
    LinkEngine engine{port, clock, view, prompter, host};
};

} // namespace bw::fuzz
