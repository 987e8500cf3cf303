#pragma once
// The production bench as one object the front ends share: before each programming run it gives
// the chip its serial number; after each chip command it writes the production log line and keeps
// the calibration values read in the vault. Each part is on only when its file is named.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "production/calibration_vault.h"
#include "production/serial_counter.h"

namespace bw {

struct BenchFiles {
    std::string SerialFile; // scheme and counter; empty: no serial numbers
    std::string LogFile;    // production log; empty: nothing is logged
    std::string VaultFile;  // calibration vault; empty: values are not kept
};

// What is known about one chip command when it has finished.
struct ChipCommandFacts {
    std::string Operation; // program, verify, read, blank, erase, chip-info, calibration-read, ...
    std::string Outcome;   // success, refused, cancelled, mismatch, no-answer, protocol-error
    int Exit = 0;
    int Model = -1;
    std::string Board;
    std::string Port;
    const ChipRecord* Chip = nullptr;
    std::vector<std::string> Files;
    const CodeMemory* Image = nullptr;
    std::optional<int> MismatchAddress;
    std::optional<int> Oscal; // calibration values read from the chip during the command
    std::optional<int> BandGap;
    std::chrono::steady_clock::duration Duration{};
};

class ProductionBench {
  public:
    explicit ProductionBench(BenchFiles files);

    const BenchFiles& Files() const { return files_; }
    bool SerialNumbers() const { return counter_.has_value(); }

    // Reserves the next serial number and writes it into the image. An error text stops the run
    // before anything is sent to the chip (a number reserved and then refused is not given again).
    std::optional<std::string> PrepareProgramming(CodeMemory& memory, const ChipRecord& chip);

    // The number of the chip being programmed or last programmed.
    std::optional<std::uint64_t> CurrentSerial() const { return current_; }
    // The number the command recorded last was logged with; nullopt when it had none.
    std::optional<std::uint64_t> RecordedSerial() const { return recorded_; }
    // The number the next chip will get, for the status row; nullopt without serial numbers.
    std::optional<std::uint64_t> NextSerial() const;

    // Logs the command and keeps calibration values read. An error text when the log or the vault
    // cannot be written: auto program stops on it.
    std::optional<std::string> Record(const ChipCommandFacts& facts);

  private:
    BenchFiles files_;
    std::optional<SerialCounter> counter_;
    std::optional<CalibrationVault> vault_;
    std::optional<std::uint64_t> current_;
    bool numbered_ = false; // the Program being recorded got current_
    std::optional<std::uint64_t> recorded_;
};

} // namespace bw
