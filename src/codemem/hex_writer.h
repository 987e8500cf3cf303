#pragma once
// Writing the code memory as an Intel HEX file: INHX32 for 16-bit cores (WordMask 0xFFFF),
// INHX8M for the 12-bit and 14-bit cores. The record layouts are the ones the HEX reader looks
// for, so a saved file loads back into the same code memory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "codemem/programming_size.h"
#include "common/prompter.h"

namespace bw {

inline constexpr const char* kSaveHexError = "A problem occurred while trying to save the HEX file";

// Checksum of a record body (count, address, type and data as hex digit pairs): two upper-case
// hex digits, 0x100 minus the low 8 bits of the sum of the pairs ("00" when that is 0). Digits
// may be of either case; a pair that is not hex counts as 0.
std::string CheckSum(std::string_view body);

// The INHX32 ID text: padded on the left with 'F' to 8 characters.
std::string PaddedIdText32(const std::string& idText);

// The lines of each form, without line ends. nullopt when the data cannot be written: an ID
// character that is not a hex digit, an INHX8M ID text shorter than 4 characters, or an INHX8M
// address beyond 0xFFFF. `size` comes from SetProgrammingDataSize for the same data.
std::optional<std::vector<std::string>>
BuildINHX8MLines(const CodeMemory& mem, const ChipRecord& chip, const ProgrammingDataSize& size);
std::optional<std::vector<std::string>>
BuildINHX32Lines(const CodeMemory& mem, const ChipRecord& chip, const ProgrammingDataSize& size);

// Build and write the file (atomically: a failed save leaves any old file as it was). On failure
// the error box "A problem occurred while trying to save the HEX file" is shown and the result is
// false; the code memory is then unchanged. SaveINHX32File puts the padded ID text back into the
// ID field once the file is written.
bool SaveINHX8MFile(const std::string& path, const CodeMemory& mem, const ChipRecord& chip,
                    const ProgrammingDataSize& size, Prompter& prompter);
bool SaveINHX32File(const std::string& path, CodeMemory& mem, const ChipRecord& chip,
                    const ProgrammingDataSize& size, Prompter& prompter);

// The writer of the chip's form.
bool SaveHexFileForChip(const std::string& path, CodeMemory& mem, const ChipRecord& chip,
                        const ProgrammingDataSize& size, Prompter& prompter);

} // namespace bw
