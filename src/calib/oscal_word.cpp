#include "calib/oscal_word.h"

#include "common/hex_text.h"

namespace bw {

std::optional<std::size_t> OscalWordIndex(const CodeMemory& memory, const ChipRecord& chip) {
    if (!chip.CALword || chip.ROMsize <= 0) return std::nullopt;
    const auto index = static_cast<std::size_t>(chip.ROMsize - 1);
    if (index >= memory.ROM.size()) return std::nullopt;
    return index;
}

int ExpectedOscalForm(const ChipRecord& chip) {
    return chip.WordMask == 0x0FFF ? kMovlwHighByte : kRetlwHighByte;
}

int BandGapBits(int fuseWord1) {
    return (fuseWord1 >> 12) & 3;
}

std::string BandGapText(int bits) {
    return {(bits & 2) ? '1' : '0', (bits & 1) ? '1' : '0'};
}

std::string OscalFormQuestion(const ChipRecord& chip, const std::string& currentHighDigits) {
    const std::string head = ExpectedOscalForm(chip) == kMovlwHighByte
                                 ? "The OSCAL value should be in the form of a MOVLW instruction [ "
                                   "0Cxx ]\r\rCurrently [ "
                                 : "The OSCAL value should be in the form of a RETLW instruction [ "
                                   "34xx ]\r\rCurrently [ ";
    return head + currentHighDigits + "xx ]" + "\r" + "\r" + "Do you want this changed?";
}

bool CheckOscalValue(CodeMemory& memory, const ChipRecord& chip, Prompter& prompter,
                     const CalibHooks& hooks) {
    const auto index = OscalWordIndex(memory, chip);
    if (!index) return true;
    const int word = memory.ROM[*index];
    const int form = ExpectedOscalForm(chip);
    if ((word & 0xFF00) == form) return true;
    const std::string current = MyIntToHex(word, 4).substr(0, 2);
    switch (prompter.ask(MsgKind::Confirmation, OscalFormQuestion(chip, current),
                         MsgButtons::YesNoCancel)) {
    case MsgAnswer::Cancel:
        return false;
    case MsgAnswer::Yes:
        memory.ROM[*index] = static_cast<std::uint16_t>((word & 0xFF) + form);
        hooks.rebuildCodeView();
        return true;
    case MsgAnswer::No:
    case MsgAnswer::Ok:
        return true;
    }
    return true;
}

std::optional<ChipCalibration> ChipCalibrationFrom(std::span<const std::uint8_t> configBlock) {
    if (configBlock.size() < kConfigBlockSize) return std::nullopt;
    return ChipCalibration{configBlock[24], configBlock[10] | (configBlock[11] << 8)};
}

} // namespace bw
