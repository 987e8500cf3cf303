#pragma once
// The arithmetic of the debug vector dialog: the GOTO target the user types, and the three bytes
// of command 22 made from it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace bw {

struct DebugVector {
    std::string Text;                  // the edit's text, padded to 4 digits with "0"
    std::array<std::uint8_t, 3> Bytes; // 0xF0, high and low byte of the address / 2
    std::string CodeText;              // "0x EF FO " and the last two bytes in hex
};

// Computed when the dialog closes. The edit holds at most 4 hex digits (upper case).
DebugVector MakeDebugVector(const std::string& editText);

// The dialog's key filter: the key in upper case when accepted, nullopt when dropped.
std::optional<char> DebugEditKey(char key);

} // namespace bw
