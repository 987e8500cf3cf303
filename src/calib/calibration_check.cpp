#include "calib/calibration_check.h"

#include "calib/cal_insert_style.h"
#include "common/hex_text.h"

namespace bw {

CalibrationDifference CompareCalibration(const CodeMemory& memory, const ChipRecord& chip,
                                         const ChipCalibration& fromChip) {
    CalibrationDifference d;
    // Without ROM data there is no OSCAL value in the file to compare.
    if (const auto index = OscalWordIndex(memory, chip)) {
        const int chipValue = fromChip.Oscal & 0xFF;
        const int fileValue = memory.ROM[*index] & 0xFF;
        if (chipValue != fileValue) {
            d.differs = true;
            d.message =
                "Calibration data from chip does not match new programming data\r\rChip = 0x" +
                MyIntToHex(chipValue, 2) + "     File = 0x" + MyIntToHex(fileValue, 2) + "\r" +
                "\r";
        }
    }
    if (chip.BandGap) {
        const int chipBits = fromChip.bandGapBits();
        const int fileBits = BandGapBits(memory.Fuse[0]);
        if (chipBits != fileBits) {
            d.differs = true;
            d.message += std::string("Bandgap data from chip does not match new programming data") +
                         "\r" + "\r" + "Chip = " + BandGapText(chipBits) +
                         "     File = " + BandGapText(fileBits) + "\r" + "\r";
        }
    }
    return d;
}

void InsertChipCalibration(CodeMemory& memory, const ChipRecord& chip,
                           const ChipCalibration& fromChip, const CalibHooks& hooks) {
    if (const auto index = OscalWordIndex(memory, chip)) {
        // Core type 12 takes the MOVLW form here although its words are 14 bits wide.
        const bool movlw = chip.WordMask == 0x0FFF || chip.CoreType == CoreTypeCode::BIT14_H;
        const int form = movlw ? kMovlwHighByte : kRetlwHighByte;
        memory.ROM[*index] = static_cast<std::uint16_t>((fromChip.Oscal & 0xFF) + form);
        hooks.rebuildCodeView();
    }
    if (chip.BandGap) {
        memory.Fuse[0] = (memory.Fuse[0] & 0x0FFF) + (fromChip.FuseWord1 & 0x3000);
        hooks.updateFuses1214();
    }
}

CalCheckResult CheckCalibrationBeforeProgramming(CodeMemory& memory, const ChipRecord& chip,
                                                 const ChipCalibration& fromChip,
                                                 int calInsertStyle, Prompter& prompter,
                                                 const CalibHooks& hooks) {
    if (!chip.CALword) return CalCheckResult::GoOn;
    CalibrationDifference d = CompareCalibration(memory, chip, fromChip);
    if (!d.differs) return CalCheckResult::GoOn;
    switch (CalInsertKindOf(calInsertStyle)) {
    case CalInsertKind::MessagePrompt: {
        if (!chip.FlashChip)
            d.message += std::string("The new data may not program properly?") + "\r" + "\r";
        d.message += "Continue programming with new data?";
        const MsgAnswer answer = prompter.ask(MsgKind::Confirmation, d.message, MsgButtons::YesNo);
        return answer == MsgAnswer::Yes ? CalCheckResult::GoOn : CalCheckResult::Stop;
    }
    case CalInsertKind::InsertOriginalIntoFile:
        InsertChipCalibration(memory, chip, fromChip, hooks);
        return CalCheckResult::GoOn;
    case CalInsertKind::UseFile:
        return CalCheckResult::GoOn;
    }
    return CalCheckResult::GoOn;
}

CalCheckResult CheckCalibrationBeforeProgramming(CodeMemory& memory, const ChipRecord& chip,
                                                 std::span<const std::uint8_t> configBlock,
                                                 int calInsertStyle, Prompter& prompter,
                                                 const CalibHooks& hooks) {
    if (!chip.CALword) return CalCheckResult::GoOn;
    const auto fromChip = ChipCalibrationFrom(configBlock);
    if (!fromChip) return CalCheckResult::Stop;
    return CheckCalibrationBeforeProgramming(memory, chip, *fromChip, calInsertStyle, prompter,
                                             hooks);
}

} // namespace bw
