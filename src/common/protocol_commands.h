#pragma once
// The command bytes of the programmer board's protocol "P018", for the program that sends them and
// the stand-in board that answers them. A command is one byte, optionally followed by data.

#include <cstdint>

namespace bw::cmd {

// Enter command mode; sent before 3, 18, 19 and 21; answered 'P'.
inline constexpr std::uint8_t kEnterCommandMode = 'P';
// End the command exchange; answered 'Q'.
inline constexpr std::uint8_t kEndExchange = 1;
// Echo request: one character follows and comes back.
inline constexpr std::uint8_t kEcho = 2;
// The 11-byte chip parameter block follows; answered 'I'.
inline constexpr std::uint8_t kChipParameters = 3;
// Programming voltages on; answered 'V'.
inline constexpr std::uint8_t kVoltagesOn = 4;
// Programming voltages off; answered 'v'.
inline constexpr std::uint8_t kVoltagesOff = 5;
// Programming voltages off and on again; answered 'V'.
inline constexpr std::uint8_t kVoltagesOffOn = 6;
// Program ROM: word count follows; 16 words per 'Y', 'P' at the end, 'N' on a failure.
inline constexpr std::uint8_t kProgramRom = 7;
// Program EEPROM: byte count follows; 2 bytes per 'Y', 'P' at the end.
inline constexpr std::uint8_t kProgramEeprom = 8;
// Program ID and configuration: "00", 8 ID digits and 7 fuse words follow.
inline constexpr std::uint8_t kProgramIdConfig = 9;
// Write the calibration word and fuse word; answered 'Y', 'C' or 'F'.
inline constexpr std::uint8_t kWriteCalibration = 10;
// Read ROM: the words stream back, high byte first.
inline constexpr std::uint8_t kReadRom = 11;
// Read EEPROM: the bytes stream back.
inline constexpr std::uint8_t kReadEeprom = 12;
// Read configuration: answered 'C' and the 26-byte configuration block.
inline constexpr std::uint8_t kReadConfiguration = 13;
// Erase the chip; answered 'Y' (chips without ROM send 'C' marks first).
inline constexpr std::uint8_t kEraseChip = 14;
// Blank check ROM: the word mask's high byte follows; 'B' marks, then 'Y', 'N' or 'C'.
inline constexpr std::uint8_t kBlankCheckRom = 15;
// Blank check EEPROM; answered 'Y' or 'N'.
inline constexpr std::uint8_t kBlankCheckEeprom = 16;
// Program 16-bit-core fuses: ten 0x00 bytes and 7 fuse words follow; answered 'Y'.
inline constexpr std::uint8_t kProgramFuses16 = 17;
// Wait for chip insertion: 'A' at once, 'Y' when a chip is in.
inline constexpr std::uint8_t kWaitForInsertion = 18;
// Wait for chip removal: 'A' at once, 'Y' when the chip is out.
inline constexpr std::uint8_t kWaitForRemoval = 19;
// Report the board type: code 0 to 5, or 'X'.
inline constexpr std::uint8_t kReportBoardType = 20;
// Report the protocol: 4 bytes, "P018".
inline constexpr std::uint8_t kReportProtocol = 21;
// Write the debug vector: 3 bytes follow; answered 'Y' or 'N'.
inline constexpr std::uint8_t kWriteDebugVector = 22;
// Read the debug vector: 4 bytes come back.
inline constexpr std::uint8_t kReadDebugVector = 23;
// Core type 12: write the calibration word and configuration word 2; 'Y', 'C' or 'F'.
inline constexpr std::uint8_t kWriteCalibration12 = 24;
// The watchdog's probe; "??" when the stalled command is not supported.
inline constexpr std::uint8_t kProbe = '?';

// The numbered commands, kEndExchange to kWriteCalibration12.
inline constexpr std::uint8_t kFirstNumbered = kEndExchange;
inline constexpr std::uint8_t kLastNumbered = kWriteCalibration12;

} // namespace bw::cmd
