#pragma once
// The reply bytes of the programmer board's protocol "P018", for the program that reads them and
// the stand-in board that sends them. A letter means what the command it answers makes of it, so
// a letter that answers several commands has a name for each meaning.

#include <cstdint>

namespace bw::reply {

// The board's announcement after its reset; the board type code follows.
inline constexpr std::uint8_t kBoardReady = 'B';
// Command mode entered: the answer to 'P' (also to the 'P' sent after a 'X' type reply).
inline constexpr std::uint8_t kCommandMode = 'P';
// The command exchange has ended (command 1).
inline constexpr std::uint8_t kExchangeEnded = 'Q';
// The chip parameter block was taken (command 3).
inline constexpr std::uint8_t kParametersTaken = 'I';
// Programming voltages on (commands 4 and 6, or the echo of it for 16-bit chips).
inline constexpr std::uint8_t kVoltagesOn = 'V';
// Programming voltages off (command 5, or the echo of it).
inline constexpr std::uint8_t kVoltagesOff = 'v';
// A step done: a block programmed, a chip blank, written, erased, inserted or removed.
inline constexpr std::uint8_t kYes = 'Y';
// A step failed: a word that did not program (its address and value follow), a chip not blank,
// a debug vector not written.
inline constexpr std::uint8_t kNo = 'N';
// ROM or EEPROM programming: the last block is in.
inline constexpr std::uint8_t kProgrammed = 'P';
// The configuration block follows (command 13).
inline constexpr std::uint8_t kConfiguration = 'C';
// ROM blank check: another 256 words checked.
inline constexpr std::uint8_t kBlankProgress = 'B';
// ROM blank check: blank but for the calibration word.
inline constexpr std::uint8_t kBlankButCalibration = 'C';
// Erase of a chip without ROM: another 256 EEPROM bytes erased.
inline constexpr std::uint8_t kEraseProgress = 'C';
// Calibration write-back (commands 10 and 24): the calibration word did not take.
inline constexpr std::uint8_t kCalibrationFailed = 'C';
// Calibration write-back (command 10): the band gap bits did not take.
inline constexpr std::uint8_t kBandGapFailed = 'F';
// Wait for chip insertion or removal (commands 18, 19): the wait has begun.
inline constexpr std::uint8_t kWaiting = 'A';
// Board type (command 20): not known now; the board expects 'P' before it goes on.
inline constexpr std::uint8_t kTypeUnknown = 'X';
// The probe's answer, twice, when the command it stalled on is not one the firmware knows.
inline constexpr std::uint8_t kUnsupported = '?';

} // namespace bw::reply
