#include "campaign_ops.h"

#include "support/chip_builder.h"

namespace bw::test {
namespace {

// Small memories keep the number of steps (and of data blocks) low without losing a state.
ChipBuilder Record(const char* name, CoreTypeCode core, int rom, int eeprom, int chipId) {
    return ChipBuilder(name, core)
        .Rom(rom)
        .Eeprom(eeprom)
        .Id(chipId)
        .Power(2)
        .Programming(10, 1, 1);
}

ChipRecord Flash14() {
    return Record("16F84A", CoreTypeCode::BIT14_A, 64, 16, 0x0560).FuseBlanks({0x3FFF});
}

ChipRecord Core10() {
    return Record("16F88", CoreTypeCode::BIT14_F, 64, 16, 0x0760).FuseBlanks({0x3FFF, 0x3FFF});
}

ChipRecord Sixteen() {
    return Record("18F452", CoreTypeCode::BIT16_A, 64, 16, 0x0420)
        .FuseBlanks({0x27FF, 0x0F0F, 0x01FF, 0x0085, 0xC00F, 0xE00F, 0x400F});
}

ChipRecord Twelve() {
    return Record("12C508A", CoreTypeCode::BIT12_A, 64, 0, 0xFFFF)
        .FuseBlanks({0x0FFF})
        .Flash(false)
        .CalWord()
        .Flags(1);
}

// A flash chip with calibration word and band-gap bits: Erase writes them back.
ChipRecord Calibrated14() {
    return Record("12F675", CoreTypeCode::BIT14_B, 64, 16, 0x0FC0)
        .FuseBlanks({0x3FFF})
        .CalWord()
        .BandGap()
        .Flags(3);
}

ChipRecord EepromOnly() {
    return Record("EE1K", CoreTypeCode::BIT14_A, 0, 32, 0xFFFF).FuseBlanks({0x3FFF});
}

OpSpec Program(std::string label, ChipRecord chip) {
    OpSpec s;
    s.label = std::move(label);
    s.chip = std::move(chip);
    s.op = LinkOperation::Program;
    s.prepare = [](sim::Board&, TestHost& host) { FillCode(host.code, host.chip); };
    s.start = [](LinkEngine& e) { e.ProgButtClick(); };
    return s;
}

OpSpec Simple(std::string label, ChipRecord chip, LinkOperation op,
              std::function<void(LinkEngine&)> start) {
    OpSpec s;
    s.label = std::move(label);
    s.chip = std::move(chip);
    s.op = op;
    s.prepare = [](sim::Board&, TestHost&) {};
    s.start = std::move(start);
    return s;
}

} // namespace

void FillCode(CodeMemory& code, const ChipRecord& chip) {
    code.ROM.assign(static_cast<std::size_t>(chip.ROMsize),
                    static_cast<std::uint16_t>(chip.WordMask));
    for (int i = 0; i < chip.ROMsize * 3 / 4; ++i)
        code.ROM[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(
            (i * 2654435761u >> 7) & static_cast<unsigned>(chip.WordMask));
    if (chip.CALword && !code.ROM.empty())
        code.ROM.back() = chip.WordMask == 0xFFF ? 0x0C80 : 0x3480; // the factory value 0x80
    code.EEPROM.assign(static_cast<std::size_t>(chip.EEPROMsize), 0xFF);
    for (int i = 0; i < chip.EEPROMsize / 2; ++i)
        code.EEPROM[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 3);
    code.IdText = chip.WordMask == 0xFFFF ? "1234ABCD" : "12AB";
    code.Fuse = chip.FUSEblank;
    code.Fuse[0] = chip.FUSEblank[0] & ~0x0B;
}

void BurnIntoBoard(sim::Board& board, const CodeMemory& code, const ChipRecord& chip) {
    sim::SimChip& c = board.chip();
    for (std::size_t i = 0; i < code.ROM.size(); ++i)
        c.setRomWord(static_cast<int>(i), code.ROM[i]);
    for (std::size_t i = 0; i < code.EEPROM.size(); ++i)
        c.setEepromByte(static_cast<int>(i), code.EEPROM[i]);
    for (std::size_t i = 0; i < code.IdText.size() && i < 8; ++i) {
        const char d = code.IdText[i];
        c.setIdByte(static_cast<int>(i), d <= '9' ? d - '0' : d - 'A' + 10);
    }
    for (int k = 0; k < chip.FuseCount; ++k)
        c.setFuse(k, code.Fuse[static_cast<std::size_t>(k)]);
}

std::vector<OpSpec> CampaignOperations() {
    std::vector<OpSpec> ops;
    ops.push_back(Program("program14", Flash14()));
    {
        // A programmed chip: not blank, so the run asks, erases (205, 206) and programs.
        OpSpec s = Program("program14_erase", Flash14());
        s.prepare = [](sim::Board& board, TestHost& host) {
            FillCode(host.code, host.chip);
            board.chip().setRomWord(0, 0x1234);
        };
        ops.push_back(std::move(s));
    }
    ops.push_back(Program("program_core10", Core10()));
    ops.push_back(Program("program16", Sixteen()));
    ops.push_back(Program("program12", Twelve()));
    {
        OpSpec s = Program("program14_quick", Flash14());
        s.quick = true;
        ops.push_back(std::move(s));
    }
    ops.push_back(
        Simple("read", Flash14(), LinkOperation::Read, [](LinkEngine& e) { e.ReadButtClick(); }));
    {
        OpSpec s = Simple("verify", Flash14(), LinkOperation::Verify,
                          [](LinkEngine& e) { e.VerfButtClick(); });
        s.prepare = [](sim::Board& board, TestHost& host) {
            FillCode(host.code, host.chip);
            BurnIntoBoard(board, host.code, host.chip);
        };
        ops.push_back(std::move(s));
    }
    {
        OpSpec s = Simple("verify16", Sixteen(), LinkOperation::Verify,
                          [](LinkEngine& e) { e.VerfButtClick(); });
        s.prepare = [](sim::Board& board, TestHost& host) {
            FillCode(host.code, host.chip);
            BurnIntoBoard(board, host.code, host.chip);
        };
        ops.push_back(std::move(s));
    }
    ops.push_back(Simple("blank", Flash14(), LinkOperation::Blank,
                         [](LinkEngine& e) { e.BlankButtClick(); }));
    for (auto [label, chip] :
         {std::pair{"erase", Calibrated14()}, {"erase_no_rom", EepromOnly()}}) {
        OpSpec s =
            Simple(label, chip, LinkOperation::Erase, [](LinkEngine& e) { e.BlankButtClick(); });
        s.prepare = [](sim::Board& board, TestHost& host) {
            host.eraseChoice = EraseChoice::EraseChip;
            board.chip().setEepromByte(1, 0x12);
        };
        ops.push_back(std::move(s));
    }
    ops.push_back(Simple("chip_info", Flash14(), LinkOperation::ChipInfo,
                         [](LinkEngine& e) { e.ReadChipID1Click(); }));
    ops.push_back(Simple("calibration_read", Calibrated14(), LinkOperation::CalibrationRead,
                         [](LinkEngine& e) { e.ReadCalibrationAndBG(); }));
    ops.push_back(Simple("debug_read", Sixteen(), LinkOperation::DebugRead,
                         [](LinkEngine& e) { e.ReadDebugClick(); }));
    ops.push_back(Simple("debug_write", Sixteen(), LinkOperation::DebugWrite,
                         [](LinkEngine& e) { e.WriteDebugClick(); }));
    ops.push_back(Simple("protocol", Flash14(), LinkOperation::Protocol,
                         [](LinkEngine& e) { e.Version1Click(); }));
    ops.push_back(
        Simple("reset", Flash14(), LinkOperation::Reset, [](LinkEngine& e) { e.Reset1Click(); }));
    {
        OpSpec s = Program("auto_program", Flash14());
        s.autoLoop = true;
        s.prepare = [](sim::Board& board, TestHost& host) {
            FillCode(host.code, host.chip);
            board.removeChip(); // the loop starts by waiting for a chip
        };
        s.start = [](LinkEngine& e) { e.AutoProgramClick(); };
        ops.push_back(std::move(s));
    }
    return ops;
}

} // namespace bw::test
