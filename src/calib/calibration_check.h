#pragma once
// The calibration check of a programming run: after the blank check and before anything is
// written, the chip's own calibration values are compared with the data about to be programmed.

#include <cstdint>
#include <span>
#include <string>

#include "calib/calib_hooks.h"
#include "calib/oscal_word.h"
#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "common/prompter.h"

namespace bw {

enum class CalCheckResult {
    GoOn, // program the data as it now stands in the code memory
    Stop, // end the run without programming: send command 1, link state 501, Timer1 on
};

// What differs between chip and code memory, as the user is told.
struct CalibrationDifference {
    bool differs = false;
    std::string message; // the calibration and band-gap lines, each block ending "\r\r"
};

CalibrationDifference CompareCalibration(const CodeMemory& memory, const ChipRecord& chip,
                                         const ChipCalibration& fromChip);

// Runs for a CALword chip when the run will program (the caller leaves it out for a plain blank
// check). Without differences, or for a chip without CALword: GoOn. Otherwise by calInsertStyle:
// Message Prompt asks (Yes goes on, No stops); Insert Original Into File writes the chip's OSCAL
// value (and band-gap bits) into the code memory and goes on; any other value goes on unchanged.
CalCheckResult CheckCalibrationBeforeProgramming(CodeMemory& memory, const ChipRecord& chip,
                                                 const ChipCalibration& fromChip,
                                                 int calInsertStyle, Prompter& prompter,
                                                 const CalibHooks& hooks);

// Same, from the 26-byte configuration block of the last configuration read. A shorter block
// carries no calibration values to compare: Stop, with nothing changed and no question.
CalCheckResult CheckCalibrationBeforeProgramming(CodeMemory& memory, const ChipRecord& chip,
                                                 std::span<const std::uint8_t> configBlock,
                                                 int calInsertStyle, Prompter& prompter,
                                                 const CalibHooks& hooks);

// Writes the chip's values into the code memory (Insert Original Into File).
void InsertChipCalibration(CodeMemory& memory, const ChipRecord& chip,
                           const ChipCalibration& fromChip, const CalibHooks& hooks);

} // namespace bw
