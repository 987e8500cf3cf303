#pragma once
// The OSCAL word (the oscillator calibration value held as an instruction in the last ROM word of
// a CALword chip) and the band-gap bits (bits 13 and 12 of fuse word 1 of a BandGap chip).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "calib/calib_hooks.h"
#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "common/prompter.h"

namespace bw {

constexpr int kMovlwHighByte = 0x0C00; // 12-bit cores: MOVLW k
constexpr int kRetlwHighByte = 0x3400; // other cores: RETLW k

// Index of the OSCAL word in memory.ROM: ROMsize - 1 for a CALword chip whose ROM is loaded;
// nullopt when the chip has no CALword or the ROM holds no word there (nothing loaded).
std::optional<std::size_t> OscalWordIndex(const CodeMemory& memory, const ChipRecord& chip);

// The instruction the OSCAL word should be: MOVLW for WordMask 0x0FFF, else RETLW.
int ExpectedOscalForm(const ChipRecord& chip);

// Band-gap bits (bit 13, bit 12) of a fuse word as 0..3, and as the two binary digits shown.
int BandGapBits(int fuseWord1);
std::string BandGapText(int bits);

// The question about the OSCAL word's form, with the two current high hex digits.
std::string OscalFormQuestion(const ChipRecord& chip, const std::string& currentHighDigits);

// Checks the OSCAL word's instruction form and offers to correct it. False when the user cancels,
// true otherwise (also when there is nothing to check).
bool CheckOscalValue(CodeMemory& memory, const ChipRecord& chip, Prompter& prompter,
                     const CalibHooks& hooks);

// The chip's own calibration values, from the configuration block the board sends.
struct ChipCalibration {
    int Oscal = 0;     // byte 25
    int FuseWord1 = 0; // bytes 11 and 12, low byte first (band-gap bits 13 and 12)

    int bandGapBits() const { return BandGapBits(FuseWord1); }
};

constexpr std::size_t kConfigBlockSize = 26;

// nullopt when the block is shorter than the 26 bytes of a configuration read.
std::optional<ChipCalibration> ChipCalibrationFrom(std::span<const std::uint8_t> configBlock);

} // namespace bw
