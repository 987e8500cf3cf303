#pragma once
// Restoring a chip's calibration from the vault in the OSCAL dialog: the entry is checked against
// the selected chip (its name, the OSCAL word's instruction form, the band-gap range) before its
// values go into the dialog's fields as text; OK there then writes them as if typed.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chipdb/chip_record.h"
#include "production/calibration_vault.h"

namespace bw {

// What the OSCAL dialog's fields show of an entry; a field without a value stays as it is.
struct VaultFields {
    std::optional<std::string> Retlw;   // the instruction's high byte, two hex digits
    std::optional<std::string> Oscal;   // the calibration value, two hex digits
    std::optional<std::string> BandGap; // the band-gap bits, as the dialog writes them
};

// The entry's values for the dialog's fields; the reason when the entry does not suit the chip.
std::variant<VaultFields, std::string> VaultEntryFields(const VaultEntry& entry,
                                                        const ChipRecord& chip);

// The vault's entries for this chip, newest first.
std::vector<VaultEntry> EntriesForChip(const VaultListing& listing, const std::string& chip);

} // namespace bw
