#include "cli/hex_coverage.h"

#include <algorithm>
#include <vector>

namespace bw::cli {

namespace {

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

long HexValue(std::string_view digits) {
    long value = 0;
    for (char c : digits) {
        const int d = Digit(c);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

struct Area {
    long begin; // byte addresses, end excluded
    long end;
};

std::vector<Area> ChipAreas(const ChipRecord& chip, bool eepromOverride) {
    const long rom = 2L * std::max(chip.ROMsize, 0);
    const long fuses = 2L * std::clamp(chip.FuseCount, 0, kMaxFuseWords);
    // An override reads one EEPROM byte from every word of the file.
    const long eeprom = (eepromOverride ? 2L : 1L) * std::max(chip.EEPROMsize, 0);
    std::vector<Area> areas{{0, rom}};
    if (chip.FlashChip && eeprom > 0) {
        areas.push_back({0xF00000, 0xF00000 + eeprom});
        if (!chip.Is16Bit()) areas.push_back({0x4200, 0x4200 + 2 * eeprom});
    }
    if (chip.Is16Bit()) {
        areas.push_back({0x200000, 0x200008});
        areas.push_back({0x300000, 0x300000 + fuses});
        return areas;
    }
    const bool wordFFF = chip.CoreType == CoreTypeCode::BIT14_H || chip.WordMask == 0x0FFF;
    const long fuseStart = wordFFF ? 2L * 0xFFF : 2L * 0x2007;
    areas.push_back({fuseStart, fuseStart + fuses});
    if (chip.CoreType == CoreTypeCode::BIT14_H || chip.Is16F54or57)
        areas.push_back({rom, rom + 8});
    else
        areas.push_back({0x4000, 0x4008});
    return areas;
}

} // namespace

std::optional<long> FirstAddressOutsideChip(std::string_view text, const ChipRecord& chip,
                                            bool eepromOverride) {
    const std::vector<Area> areas = ChipAreas(chip, eepromOverride);
    auto inChip = [&](long address) {
        return std::any_of(areas.begin(), areas.end(),
                           [&](const Area& a) { return address >= a.begin && address < a.end; });
    };
    long upper = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() < 11 || line[0] != ':') continue;
        const long count = HexValue(line.substr(1, 2));
        const long address = HexValue(line.substr(3, 4));
        const long type = HexValue(line.substr(7, 2));
        if (count < 0 || address < 0 || type < 0) continue;
        if (type == 1) break;
        if (type == 4 && count == 2 && line.size() >= 13) {
            upper = std::max(HexValue(line.substr(9, 4)), 0L);
            continue;
        }
        if (type != 0) continue;
        for (long k = 0; k < count; ++k) {
            const long byte = upper * 0x10000 + address + k;
            if (!inChip(byte)) return byte;
        }
    }
    return std::nullopt;
}

} // namespace bw::cli
