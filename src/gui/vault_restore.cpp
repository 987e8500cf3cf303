#include "gui/vault_restore.h"

#include "calib/oscal_word.h"
#include "common/hex_text.h"

namespace bw::gui {

std::optional<std::string> TakeVaultEntry(OscalDialog& dialog, const VaultEntry& entry,
                                          const ChipRecord& chip) {
    if (auto problem = VaultEntryProblem(entry, chip)) return problem;
    if (entry.Oscal) {
        const std::string digits = MyIntToHex(*entry.Oscal & 0xFFFF, 4);
        dialog.RetlwLab = digits.substr(0, 2);
        dialog.OscEdit = digits.substr(2, 2);
    }
    if (entry.BandGap && chip.BandGap) dialog.BGedit = BandGapText(*entry.BandGap);
    return std::nullopt;
}

std::vector<VaultEntry> EntriesForChip(const VaultListing& listing, const std::string& chip) {
    std::vector<VaultEntry> entries;
    for (auto it = listing.Entries.rbegin(); it != listing.Entries.rend(); ++it)
        if (it->Chip == chip) entries.push_back(*it);
    return entries;
}

} // namespace bw::gui
