#pragma once
// The chip record of a chip named on the command line, read from a chip configuration file
// through the chip database code, as the program selects it.

#include <optional>
#include <string>

#include "chipdb/chip_record.h"

namespace bw::sim {

// nullopt with a reason in *error when the file cannot be read, fails its check, or lists no
// chip of that name (compared without regard to case).
std::optional<ChipRecord> ChipRecordFromFile(const std::string& path, const std::string& name,
                                             std::string* error);

// chipinfo.cid beside the running executable, where the program keeps it.
std::string DefaultChipInfoPath();

} // namespace bw::sim
