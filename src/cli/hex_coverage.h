#pragma once
// Where a HEX file holds data that the selected chip has no place for. The reader drops such data
// without a word (a 16F877A file on a 16F84A loads its first 1K words); the command line warns.

#include <optional>
#include <string_view>

#include "chipdb/chip_record.h"

namespace bw::cli {

// The byte address (as the file counts it, upper address included) of the first data byte that
// lies in none of the chip's areas: ROM, EEPROM, ID and configuration words. nullopt when every
// byte has a place. Records that are not well formed are left to the reader's own messages.
std::optional<long> FirstAddressOutsideChip(std::string_view hexText, const ChipRecord& chip,
                                            bool eepromOverride);

} // namespace bw::cli
