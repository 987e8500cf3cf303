#include "production/serial_scheme_input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

namespace bw {

namespace {

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::optional<std::uint64_t> Number(std::string text, int base) {
    text = Trimmed(text);
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Decimal digits only: a number, though perhaps one too large for 64 bits.
bool IsDecimal(const std::string& s) {
    const std::string text = Trimmed(s);
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

std::string Hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

} // namespace

std::variant<SerialScheme, std::string> SchemeFromInput(const SerialSchemeInput& input,
                                                        const ChipRecord* chip) {
    SerialScheme scheme;
    scheme.Area = input.Area;
    scheme.Form = input.Form;
    scheme.Order = input.Order;
    const auto address = Number(input.Address, 16);
    if (!address || *address > 0xFFFFFF)
        return std::string("The start address must be a hexadecimal number from 0 to FFFFFF, "
                           "e.g. 10 or 0x10.");
    scheme.Address = static_cast<int>(*address);
    if (input.Width < 1 || input.Width > 8) return std::string("The width must be 1 to 8 bytes.");
    scheme.Width = input.Width;
    const auto step = Number(input.Step, 10);
    if (!step || *step == 0) return std::string("The step must be a whole number from 1 up.");
    scheme.Step = *step;
    const auto next = Number(input.Next, 10);
    if (!next && IsDecimal(input.Next))
        return "The next number is too large: the largest is " +
               std::to_string(std::numeric_limits<std::uint64_t>::max()) + ".";
    if (!next) return std::string("The next number must be a whole number, 0 or more.");
    scheme.Next = *next;
    if (!SerialBytes(scheme, scheme.Next))
        return "The next number " + std::to_string(scheme.Next) + " needs more than " +
               std::to_string(scheme.Width) +
               " bytes: make the width larger or the number smaller.";
    if (scheme.Form == SerialForm::Retlw && scheme.Area == SerialArea::Eeprom)
        return std::string("A RETLW table goes in ROM: choose the ROM area, or raw bytes.");
    if (chip)
        if (auto problem = SchemeProblemForChip(scheme, *chip))
            return "This scheme does not suit the selected chip: " + *problem + ".";
    return scheme;
}

SerialSchemeInput InputFromScheme(const SerialScheme& scheme) {
    SerialSchemeInput input;
    input.Area = scheme.Area;
    input.Address = Hex(scheme.Address);
    input.Width = scheme.Width;
    input.Form = scheme.Form;
    input.Order = scheme.Order;
    input.Step = std::to_string(scheme.Step);
    input.Next = std::to_string(scheme.Next);
    return input;
}

std::string SchemeRangeText(const SerialScheme& scheme, const ChipRecord* chip) {
    switch (scheme.Area) {
    case SerialArea::Eeprom:
        return "EEPROM bytes " + Hex(scheme.Address) + " to " +
               Hex(scheme.Address + scheme.Width - 1);
    case SerialArea::Rom: {
        const bool sixteenBit = chip && chip->WordMask == 0xFFFF;
        const int words = sixteenBit ? (scheme.Width + 1) / 2 : scheme.Width;
        return "ROM words " + Hex(scheme.Address) + " to " + Hex(scheme.Address + words - 1);
    }
    }
    return {};
}

} // namespace bw
