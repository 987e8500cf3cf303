#include "codemem/programming_size.h"

#include <cstddef>

namespace bw {

namespace {

template <typename T> bool IsBlankAt(const std::vector<T>& values, int index, int blank) {
    const auto i = static_cast<std::size_t>(index);
    return i >= values.size() || values[i] == blank;
}

} // namespace

ProgrammingDataSize SetProgrammingDataSize(const CodeMemory& mem, const ChipRecord& chip) {
    ProgrammingDataSize size;

    int words = chip.ROMsize > 0 ? chip.ROMsize : 0;
    if (!chip.CALword)
        while (words > 0 && IsBlankAt(mem.ROM, words - 1, chip.WordMask))
            --words;
    size.RomWordsToProgram = (words + 31) / 32 * 32;

    int bytes = chip.EEPROMsize > 0 ? chip.EEPROMsize : 0;
    while (bytes > 0 && IsBlankAt(mem.EEPROM, bytes - 1, 0xFF))
        --bytes;
    if (bytes % 2 != 0) ++bytes;
    size.EepromBytesToProgram = bytes;

    return size;
}

} // namespace bw
