#pragma once
// How much of the code memory a programming run or a HEX file save covers.

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"

namespace bw {

struct ProgrammingDataSize {
    int RomWordsToProgram = 0;    // a multiple of 32 words
    int EepromBytesToProgram = 0; // an even number of bytes
};

// Trailing blank ROM words and EEPROM bytes are cut, then ROM is rounded up to a multiple of 32
// words and EEPROM to an even count. A CALword chip keeps its whole ROM so that the calibration
// word in its last location is always written. Places the code memory does not hold (an empty or
// short list) count as blank.
ProgrammingDataSize SetProgrammingDataSize(const CodeMemory& mem, const ChipRecord& chip);

} // namespace bw
