#pragma once
// Whether a HEX file the assembler has just rewritten is whole and loads for the selected chip,
// asked without a box, before the program reloads it: a file caught half written must never
// reach the chip, nor make the program forget its file list.

#include <optional>
#include <string>

#include "chipdb/chip_record.h"

namespace bw {

// nullopt when the file reads, passes the HEX checks and ends with its end record; else what is
// wrong with it (for the status line).
std::optional<std::string> WatchedHexProblem(const std::string& path, const ChipRecord& chip,
                                             bool eepromOverride);

} // namespace bw
