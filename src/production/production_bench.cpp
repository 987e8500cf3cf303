#include "production/production_bench.h"

#include "production/append_line.h"
#include "production/production_log.h"

namespace bw {

ProductionBench::ProductionBench(BenchFiles files) : files_(std::move(files)) {
    if (!files_.SerialFile.empty()) counter_.emplace(files_.SerialFile);
    if (!files_.VaultFile.empty()) vault_.emplace(files_.VaultFile);
}

std::optional<std::string> ProductionBench::PrepareProgramming(CodeMemory& memory,
                                                               const ChipRecord& chip) {
    numbered_ = false;
    if (!counter_) return std::nullopt;
    auto scheme = counter_->Read();
    if (auto* error = std::get_if<std::string>(&scheme)) return *error;
    // Refuse a scheme that cannot fit before a number is spent on it.
    if (auto problem = SchemeProblemForChip(std::get<SerialScheme>(scheme), chip)) return *problem;
    auto reserved = counter_->Reserve();
    if (auto* error = std::get_if<std::string>(&reserved)) return *error;
    current_ = std::get<std::uint64_t>(reserved);
    numbered_ = true;
    // Re-read: the reservation may have followed another process's edit of the scheme.
    auto now = counter_->Read();
    if (auto* error = std::get_if<std::string>(&now)) return *error;
    return ApplySerialNumber(memory, chip, std::get<SerialScheme>(now), *current_);
}

std::optional<std::uint64_t> ProductionBench::NextSerial() const {
    if (!counter_) return std::nullopt;
    auto scheme = counter_->Read();
    if (std::holds_alternative<std::string>(scheme)) return std::nullopt;
    return std::get<SerialScheme>(scheme).Next;
}

std::optional<std::string> ProductionBench::Record(const ChipCommandFacts& facts) {
    const std::string chipName = facts.Chip ? facts.Chip->Name : std::string();
    const std::string time = LogTimeNow();
    // The number belongs to the Program that reserved it (a Program refused before its image was
    // ready got none), and to the verify of the chip last programmed.
    std::optional<std::uint64_t> serial;
    if (facts.Operation == "program") {
        if (numbered_) serial = current_;
        numbered_ = false;
    } else if (facts.Operation == "verify") {
        serial = current_;
    }
    recorded_ = serial;
    if (vault_ && (facts.Oscal || facts.BandGap) && facts.Chip) {
        VaultEntry entry;
        entry.Time = time;
        entry.Chip = chipName;
        entry.Oscal = facts.Oscal;
        entry.BandGap = facts.BandGap;
        entry.Serial = serial;
        entry.Label = facts.Operation;
        if (auto error = vault_->Keep(entry)) return error;
    }
    if (files_.LogFile.empty()) return std::nullopt;
    ProductionRecord r;
    r.Time = time;
    r.Model = facts.Model;
    r.Board = facts.Board;
    r.Port = facts.Port;
    r.Chip = chipName;
    for (const auto& path : facts.Files)
        r.Files.push_back({path, FileSha256(path)});
    if (facts.Image) r.ImageSha256 = CodeImageSha256(*facts.Image);
    r.Operation = facts.Operation;
    r.Outcome = facts.Outcome;
    r.Exit = facts.Exit;
    r.MismatchAddress = facts.MismatchAddress;
    r.Serial = serial;
    r.Oscal = facts.Oscal;
    r.BandGap = facts.BandGap;
    r.DurationMs = std::chrono::duration_cast<std::chrono::milliseconds>(facts.Duration).count();
    return AppendRecordLine(files_.LogFile, ProductionLogLine(r));
}

} // namespace bw
