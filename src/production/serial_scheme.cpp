#include "production/serial_scheme.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace bw {

namespace {

constexpr int kMaxWidth = 8;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Decimal, or hexadecimal after 0x. *tooLarge tells digits beyond 64 bits from no number.
std::optional<std::uint64_t> ParseNumber(std::string_view s, bool* tooLarge) {
    *tooLarge = false;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (s.empty() || end != s.data() + s.size()) return std::nullopt;
    *tooLarge = ec == std::errc::result_out_of_range;
    if (ec != std::errc{}) return std::nullopt;
    return value;
}

bool SixteenBit(const ChipRecord& chip) {
    return chip.WordMask == 0xFFFF;
}

int RetlwBase(const ChipRecord& chip) {
    return chip.WordMask == 0x0FFF ? 0x0800 : 0x3400;
}

// ROM words the number takes.
int RomWords(const SerialScheme& scheme, const ChipRecord& chip) {
    return SixteenBit(chip) ? (scheme.Width + 1) / 2 : scheme.Width;
}

} // namespace

std::variant<SerialScheme, std::string> ParseSerialScheme(std::string_view text) {
    SerialScheme scheme;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        const auto where = "line " + std::to_string(lineNumber) + ": ";
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) return where + "expected key = value";
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        if (key == "area") {
            if (value == "rom")
                scheme.Area = SerialArea::Rom;
            else if (value == "eeprom")
                scheme.Area = SerialArea::Eeprom;
            else
                return where + "area is rom or eeprom";
        } else if (key == "form") {
            if (value == "raw")
                scheme.Form = SerialForm::Raw;
            else if (value == "retlw")
                scheme.Form = SerialForm::Retlw;
            else
                return where + "form is raw or retlw";
        } else if (key == "order") {
            if (value == "msb")
                scheme.Order = SerialByteOrder::MsbFirst;
            else if (value == "lsb")
                scheme.Order = SerialByteOrder::LsbFirst;
            else
                return where + "order is msb or lsb";
        } else if (key == "address" || key == "width" || key == "step" || key == "next") {
            bool tooLarge = false;
            const auto number = ParseNumber(value, &tooLarge);
            if (tooLarge)
                return where + std::string(key) + " is too large: the largest is " +
                       std::to_string(std::numeric_limits<std::uint64_t>::max());
            if (!number) return where + std::string(key) + " must be a number (decimal or 0x hex)";
            if (key == "address") {
                if (*number > 0xFFFFFF) return where + "address is out of range";
                scheme.Address = static_cast<int>(*number);
            } else if (key == "width") {
                if (*number < 1 || *number > kMaxWidth) return where + "width is 1 to 8 bytes";
                scheme.Width = static_cast<int>(*number);
            } else if (key == "step") {
                if (*number == 0) return where + "step must not be 0";
                scheme.Step = *number;
            } else {
                scheme.Next = *number;
            }
        } else {
            return where + "unknown key " + std::string(key);
        }
    }
    return scheme;
}

std::string FormatSerialScheme(const SerialScheme& s) {
    auto hex = [](int v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X", v);
        return std::string(buf);
    };
    std::string text =
        "# Burnwell serial numbers: each programmed chip gets `next`, then next += step.\n";
    text += std::string("area = ") + (s.Area == SerialArea::Rom ? "rom" : "eeprom") + "\n";
    text += "address = " + hex(s.Address) + "\n";
    text += "width = " + std::to_string(s.Width) + "\n";
    text += std::string("form = ") + (s.Form == SerialForm::Raw ? "raw" : "retlw") + "\n";
    text += std::string("order = ") + (s.Order == SerialByteOrder::MsbFirst ? "msb" : "lsb") + "\n";
    text += "step = " + std::to_string(s.Step) + "\n";
    text += "next = " + std::to_string(s.Next) + "\n";
    return text;
}

std::optional<std::vector<std::uint8_t>> SerialBytes(const SerialScheme& scheme,
                                                     std::uint64_t number) {
    if (scheme.Width < kMaxWidth && (number >> (8 * scheme.Width)) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(scheme.Width));
    for (int i = 0; i < scheme.Width; ++i) {
        const auto byte = static_cast<std::uint8_t>(number >> (8 * i));
        const int at = scheme.Order == SerialByteOrder::LsbFirst ? i : scheme.Width - 1 - i;
        bytes[static_cast<std::size_t>(at)] = byte;
    }
    return bytes;
}

std::optional<std::string> SchemeProblemForChip(const SerialScheme& scheme,
                                                const ChipRecord& chip) {
    switch (scheme.Area) {
    case SerialArea::Eeprom:
        if (scheme.Form == SerialForm::Retlw) return "a RETLW table belongs in ROM, not in EEPROM";
        if (scheme.Address + scheme.Width > chip.EEPROMsize)
            return "the serial number does not fit in the " + std::to_string(chip.EEPROMsize) +
                   " EEPROM bytes of " + chip.Name;
        return std::nullopt;
    case SerialArea::Rom: {
        if (scheme.Form == SerialForm::Retlw && SixteenBit(chip))
            return "a RETLW table is for 12- and 14-bit cores; " + chip.Name + " has a 16-bit core";
        // The last word of a chip with a calibration word is its OSCAL instruction.
        const int usable = chip.ROMsize - (chip.CALword ? 1 : 0);
        if (scheme.Address + RomWords(scheme, chip) > usable)
            return "the serial number does not fit in the ROM of " + chip.Name;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<std::string> ApplySerialNumber(CodeMemory& memory, const ChipRecord& chip,
                                             const SerialScheme& scheme, std::uint64_t number) {
    if (auto problem = SchemeProblemForChip(scheme, chip)) return problem;
    const auto bytes = SerialBytes(scheme, number);
    if (!bytes)
        return "serial number " + std::to_string(number) + " does not fit in " +
               std::to_string(scheme.Width) + " bytes";
    const auto at = static_cast<std::size_t>(scheme.Address);
    switch (scheme.Area) {
    case SerialArea::Eeprom:
        if (memory.EEPROM.size() < at + bytes->size())
            return "no EEPROM data loaded for " + chip.Name;
        for (std::size_t i = 0; i < bytes->size(); ++i)
            memory.EEPROM[at + i] = (*bytes)[i];
        break;
    case SerialArea::Rom: {
        const auto words = static_cast<std::size_t>(RomWords(scheme, chip));
        if (memory.ROM.size() < at + words) return "no ROM data loaded for " + chip.Name;
        for (std::size_t w = 0; w < words; ++w) {
            int word = 0;
            if (SixteenBit(chip)) {
                const std::uint8_t low = (*bytes)[2 * w];
                const std::uint8_t high = 2 * w + 1 < bytes->size() ? (*bytes)[2 * w + 1] : 0xFF;
                word = (high << 8) | low;
            } else {
                word = (*bytes)[w] | (scheme.Form == SerialForm::Retlw ? RetlwBase(chip) : 0);
            }
            memory.ROM[at + w] = static_cast<std::uint16_t>(word & chip.WordMask);
        }
        break;
    }
    }
    return std::nullopt;
}

} // namespace bw
