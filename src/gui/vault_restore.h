#pragma once
// Restoring a chip's calibration from the vault in the OSCAL dialog: the entry is checked against
// the selected chip (its name, the OSCAL word's instruction form, the band-gap range) before its
// values go into the dialog's fields; OK then writes them as if typed.

#include <optional>
#include <string>
#include <vector>

#include "app/windows/oscal_dialog.h"
#include "chipdb/chip_record.h"
#include "production/calibration_vault.h"

namespace bw::gui {

// Puts the entry's values into the dialog's fields; the reason when the entry does not suit the
// chip (the fields then stay as they were).
std::optional<std::string> TakeVaultEntry(OscalDialog& dialog, const VaultEntry& entry,
                                          const ChipRecord& chip);

// The vault's entries for this chip, newest first.
std::vector<VaultEntry> EntriesForChip(const VaultListing& listing, const std::string& chip);

} // namespace bw::gui
