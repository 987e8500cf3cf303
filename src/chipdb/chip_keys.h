#pragma once
// The eighteen key lines that open every chip entry, in their fixed order, and the value
// keywords the chip record is built from.

#include <array>
#include <optional>
#include <string_view>

#include "chipdb/chip_record.h"

namespace bw {

// Offsets of the key lines from the entry's CHIPNAME line.
enum class ChipKey : int {
    CHIPNAME = 0,
    INCLUDE,
    SOCKETIMAGE,
    ERASEMODE,
    FLASHCHIP,
    POWERSEQUENCE,
    PROGRAMDELAY,
    PROGRAMTRIES,
    OVERPROGRAM,
    CORETYPE,
    ROMSIZE,
    EEPROMSIZE,
    FUSEBLANK,
    CPWARN,
    CALWORD,
    BANDGAP,
    ICSPONLY,
    CHIPID,
};

constexpr int kKeyLineCount = 18;

// The key text including its '=', e.g. "CHIPNAME=".
std::string_view KeyText(ChipKey key);

// True when the (normalised) value is acceptable for the key.
bool KeyValueValid(ChipKey key, std::string_view value);

std::optional<SocketCode> SocketCodeFor(std::string_view value);
std::optional<CoreTypeCode> CoreTypeFor(std::string_view value);
// 0..4, the code the board receives; FAST variants share the code of their plain form.
std::optional<int> PowerSequenceFor(std::string_view value);
// The name of a core code as the file writes it ("BIT14_A").
std::string_view CoreTypeKeyword(CoreTypeCode core);

} // namespace bw
