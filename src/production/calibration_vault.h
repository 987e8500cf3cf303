#pragma once
// The calibration vault: every OSCAL word and band-gap setting the program reads from a chip is
// kept, one JSON line each, so a chip whose calibration was erased can get its own value back.
// An entry's number is its line in the file: lines are only ever appended, so numbers never move.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"

namespace bw {

struct VaultEntry {
    int Number = 0; // line in the vault file, from 1
    std::string Time;
    std::string Chip;
    std::optional<int> Oscal;   // the OSCAL instruction word
    std::optional<int> BandGap; // band-gap bits 0..3
    std::optional<std::uint64_t> Serial;
    std::string Label;
};

struct VaultListing {
    std::vector<VaultEntry> Entries;
    std::vector<int> Unreadable; // numbers of the lines that are not entries
};

class CalibrationVault {
  public:
    explicit CalibrationVault(std::string path);

    const std::string& Path() const { return path_; }

    // Appends an entry (its Number is ignored); an error text when the vault cannot be written.
    std::optional<std::string> Keep(const VaultEntry& entry);

    // Every entry; a vault that does not exist yet is empty. An error text when it cannot be read.
    std::variant<VaultListing, std::string> List() const;

    // Entry `number`; an error text when there is none or that line is not a readable entry.
    std::variant<VaultEntry, std::string> Find(int number) const;

  private:
    std::string path_;
};

// Why the entry cannot go into this chip: another chip's value, an OSCAL word that is not the
// chip's MOVLW/RETLW form, band-gap bits out of range, nothing the chip can take. nullopt when it
// can.
std::optional<std::string> VaultEntryProblem(const VaultEntry& entry, const ChipRecord& chip);

// Puts the entry's values into the code memory: the OSCAL word into the last ROM word, the
// band-gap bits into bits 13 and 12 of fuse word 1. Checked first; an error text when refused.
std::optional<std::string> RestoreCalibration(CodeMemory& memory, const ChipRecord& chip,
                                              const VaultEntry& entry);

} // namespace bw
