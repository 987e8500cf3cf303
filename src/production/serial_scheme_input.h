#pragma once
// What the serial-number dialog's fields hold, checked and turned into a scheme, with a message
// for the user that names the field at fault and what to enter instead.

#include <string>
#include <variant>

#include "chipdb/chip_record.h"
#include "production/serial_scheme.h"

namespace bw {

struct SerialSchemeInput {
    SerialArea Area = SerialArea::Eeprom;
    std::string Address; // hexadecimal, "0x" allowed
    int Width = 4;
    SerialForm Form = SerialForm::Raw;
    SerialByteOrder Order = SerialByteOrder::MsbFirst;
    std::string Step; // decimal
    std::string Next; // decimal
};

// The scheme, or the message; with a chip selected the scheme must also fit that chip.
std::variant<SerialScheme, std::string> SchemeFromInput(const SerialSchemeInput& input,
                                                        const ChipRecord* chip);

// The fields showing a scheme.
SerialSchemeInput InputFromScheme(const SerialScheme& scheme);

// The words or bytes the number takes, e.g. "EEPROM bytes 0x10 to 0x13"; a 16-bit core packs two
// bytes a ROM word.
std::string SchemeRangeText(const SerialScheme& scheme, const ChipRecord* chip);

} // namespace bw
