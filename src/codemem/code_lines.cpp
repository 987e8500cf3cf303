#include "codemem/code_lines.h"

#include <algorithm>

#include "common/hex_text.h"

namespace bw {

namespace {

constexpr int kAddressEnd = 6;  // "AAAA: "
constexpr int kAsciiStart = 49; // after 8 cells of 5 and three spaces

void PutAddress(std::string& line, int address) {
    const std::string digits = MyIntToHex(address, 4);
    line.replace(0, 4, digits);
    line[4] = ':';
}

char AsciiOf(int value) {
    const int low = value & 0xFF;
    return low >= 32 && low <= 127 ? static_cast<char>(low) : '.';
}

} // namespace

void CreateCodeData(CodeMemory& memory, const ChipRecord& chip) {
    auto& lines = memory.DisplayLines;
    lines.clear();
    const std::size_t romLines = memory.ROM.size() / kCodeLineValues;
    const std::size_t eepromLines = memory.EEPROM.size() / kCodeLineValues;
    lines.reserve(romLines + eepromLines + 3);

    if (!memory.ROM.empty()) {
        lines.emplace_back("ROM DATA");
        const bool narrow = chip.WordMask == 0xFFF || chip.CoreType == CoreTypeCode::BIT14_H;
        const int step = chip.Is16Bit() ? 16 : 8;
        for (std::size_t l = 0; l < romLines; ++l) {
            std::string line(kCodeLineLength, ' ');
            PutAddress(line, static_cast<int>(l) * step);
            for (int k = 0; k < kCodeLineValues; ++k) {
                const int word = memory.ROM[l * kCodeLineValues + k];
                std::string cell = MyIntToHex(word, 4);
                if (narrow) cell[0] = ' ';
                line.replace(kAddressEnd + 5 * k, 4, cell);
                line[kAsciiStart + k] = AsciiOf(word);
            }
            lines.push_back(std::move(line));
        }
    }
    if (!memory.EEPROM.empty()) {
        lines.emplace_back();
        lines.emplace_back("EEPROM DATA");
        for (std::size_t l = 0; l < eepromLines; ++l) {
            std::string line(kCodeLineLength, ' ');
            PutAddress(line, static_cast<int>(l) * kCodeLineValues);
            for (int k = 0; k < kCodeLineValues; ++k) {
                const int byte = memory.EEPROM[l * kCodeLineValues + k];
                line.replace(kAddressEnd + 5 * k + 2, 2, MyIntToHex(byte, 2));
                line[kAsciiStart + k] = AsciiOf(byte);
            }
            lines.push_back(std::move(line));
        }
    }
    memory.Scroll.Position = 0;
    memory.Scroll.Max = std::max(0, static_cast<int>(lines.size()) - memory.Scroll.Rows);
}

} // namespace bw
