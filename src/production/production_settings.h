#pragma once
// The window's production settings: which serial-number, log and vault files the bench uses,
// whether each is on, and the file watch. They live in a small file of their own beside pro.dat,
// whose format other tools read and which therefore stays exactly as it is.

#include <optional>
#include <string>
#include <string_view>

#include "production/production_bench.h"

namespace bw {

inline constexpr const char* kProductionSettingsFileName = "production.conf";

struct ProductionSettings {
    std::string SerialFile;
    bool SerialOn = false;
    std::string LogFile;
    bool LogOn = false;
    std::string VaultFile;
    bool VaultOn = false;
    bool WatchFiles = false;      // reload the loaded HEX files when they are rewritten
    bool ProgramOnChange = false; // and program the chip after each such reload
    bool operator==(const ProductionSettings&) const = default;
};

// The settings from the file's text. Unknown keys and unreadable lines are skipped (a newer
// program may have written them); what is missing keeps its default, so everything stays off.
ProductionSettings ParseProductionSettings(std::string_view text);
std::string FormatProductionSettings(const ProductionSettings& settings);

// The file read; defaults when it is missing or cannot be read.
ProductionSettings LoadProductionSettings(const std::string& path);
// Written atomically; an error text naming the file when it cannot be.
std::optional<std::string> SaveProductionSettings(const std::string& path,
                                                  const ProductionSettings& settings);

// The files the bench is to use: only those switched on.
BenchFiles BenchFilesOf(const ProductionSettings& settings);

} // namespace bw
