#include "production/vault_restore.h"

#include "calib/oscal_word.h"
#include "common/hex_text.h"

namespace bw {

std::variant<VaultFields, std::string> VaultEntryFields(const VaultEntry& entry,
                                                        const ChipRecord& chip) {
    if (auto problem = VaultEntryProblem(entry, chip)) return *problem;
    VaultFields fields;
    if (entry.Oscal) {
        const std::string digits = MyIntToHex(*entry.Oscal & 0xFFFF, 4);
        fields.Retlw = digits.substr(0, 2);
        fields.Oscal = digits.substr(2, 2);
    }
    if (entry.BandGap && chip.BandGap) fields.BandGap = BandGapText(*entry.BandGap);
    return fields;
}

std::vector<VaultEntry> EntriesForChip(const VaultListing& listing, const std::string& chip) {
    std::vector<VaultEntry> entries;
    for (auto it = listing.Entries.rbegin(); it != listing.Entries.rend(); ++it)
        if (it->Chip == chip) entries.push_back(*it);
    return entries;
}

} // namespace bw
