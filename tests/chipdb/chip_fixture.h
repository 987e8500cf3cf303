#pragma once
// A small chip configuration file to build test cases from: the 16F84A entry, with helpers to
// change one of its lines or rename it.

#include <string>
#include <vector>

namespace bw::test {

inline std::vector<std::string> Entry16F84A() {
    return {
        "CHIPNAME=16F84A",
        "INCLUDE=Y",
        "SOCKETIMAGE=18PIN",
        "ERASEMODE=1",
        "FLASHCHIP=Y",
        "POWERSEQUENCE=VCCVPP1",
        "PROGRAMDELAY=50",
        "PROGRAMTRIES=1",
        "OVERPROGRAM=0",
        "CORETYPE=BIT14_A",
        "ROMSIZE=0400",
        "EEPROMSIZE=0040",
        "FUSEBLANK=3FFF",
        "CPWARN=N",
        "CALWORD=N",
        "BANDGAP=N",
        "ICSPONLY=N",
        "CHIPID=0560",
        R"(LIST1 FUSE1 "WDT" "Enabled"=3FFF "Disabled"=3FFB)",
        R"(LIST2 FUSE1 "PWRTE" "Disabled"=3FFF "Enabled"=3FF7)",
        R"(LIST3 FUSE1 "Oscillator" "RC"=3FFF "HS"=3FFE "XT"=3FFD "LP"=3FFC)",
        R"(LIST4 FUSE1 "Code Protect" "Disabled"=3FFF "Enabled"=000F)",
    };
}

// The entry with the key line that begins with `key` (e.g. "CHIPNAME=") replaced by `line`.
inline std::vector<std::string> EntryWith(const std::string& key, const std::string& line,
                                          std::vector<std::string> entry = Entry16F84A()) {
    for (auto& l : entry)
        if (l.starts_with(key)) l = line;
    return entry;
}

// The entry renamed, with its list lines replaced by `lists`.
inline std::vector<std::string> EntryNamed(const std::string& name,
                                           const std::vector<std::string>& lists = {}) {
    auto entry = EntryWith("CHIPNAME=", "CHIPNAME=" + name);
    entry.resize(18);
    entry.insert(entry.end(), lists.begin(), lists.end());
    return entry;
}

// Entries joined into one file, each but the last followed by an empty closing line.
inline std::vector<std::string> JoinEntries(const std::vector<std::vector<std::string>>& entries) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) lines.emplace_back();
        lines.insert(lines.end(), entries[i].begin(), entries[i].end());
    }
    return lines;
}

} // namespace bw::test
