#pragma once
// Serial numbers written into each chip before it is programmed: where they go, how they are
// encoded, and the next number to give. The scheme is a small text file a person can read and edit:
//
//     area = eeprom      # eeprom (byte addresses) or rom (word addresses)
//     address = 0x10
//     width = 3          # bytes of the number
//     form = raw         # raw, or retlw (a RETLW table, 12- and 14-bit cores)
//     order = msb        # msb: most significant byte first; lsb: least significant first
//     step = 1
//     next = 1000        # the number the next chip gets

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"

namespace bw {

enum class SerialArea { Rom, Eeprom };
enum class SerialForm { Raw, Retlw };
enum class SerialByteOrder { MsbFirst, LsbFirst };

struct SerialScheme {
    SerialArea Area = SerialArea::Eeprom;
    int Address = 0;
    int Width = 4; // bytes of the number, 1 to 8
    SerialForm Form = SerialForm::Raw;
    SerialByteOrder Order = SerialByteOrder::MsbFirst;
    std::uint64_t Step = 1;
    std::uint64_t Next = 1;
    bool operator==(const SerialScheme&) const = default;
};

// The scheme from its text; an error naming the line (from 1) and what is wrong otherwise.
std::variant<SerialScheme, std::string> ParseSerialScheme(std::string_view text);

// The scheme as text, every key written, LF line ends.
std::string FormatSerialScheme(const SerialScheme& scheme);

// The number's bytes in the scheme's order; nullopt when it needs more than Width bytes.
std::optional<std::vector<std::uint8_t>> SerialBytes(const SerialScheme& scheme,
                                                     std::uint64_t number);

// Why the scheme cannot be used with this chip (outside its ROM or EEPROM, a RETLW table on a
// 16-bit core); nullopt when it can.
std::optional<std::string> SchemeProblemForChip(const SerialScheme& scheme, const ChipRecord& chip);

// Writes the number into the code memory: EEPROM bytes; ROM words one byte each on 12- and 14-bit
// cores (raw, or RETLW k), two bytes a word (low byte first in the word) on 16-bit cores. The
// memory must hold the chip's ROM and EEPROM. An error text when it cannot, the memory unchanged.
std::optional<std::string> ApplySerialNumber(CodeMemory& memory, const ChipRecord& chip,
                                             const SerialScheme& scheme, std::uint64_t number);

} // namespace bw
