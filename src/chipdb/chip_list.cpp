#include "chipdb/chip_list.h"

#include <algorithm>

#include "chipdb/chip_keys.h"
#include "chipdb/chip_list_check.h"
#include "chipdb/text_helpers.h"

namespace bw {

namespace {

constexpr std::size_t kNameLength = 8;

std::string_view ValueOf(const std::string& line, ChipKey key) {
    const std::string_view keyText = KeyText(key);
    if (!line.starts_with(keyText)) return {};
    return std::string_view(line).substr(keyText.size());
}

bool Wanted(const std::vector<std::string>& lines, const ChipEntry& entry, int model) {
    if (!entry.complete) return false;
    const auto& line = [&](ChipKey key) -> const std::string& {
        return lines[entry.first + static_cast<std::size_t>(key)];
    };
    if (line(ChipKey::INCLUDE) == "INCLUDE=N") return false;
    if (model == 0 || model == 5) {
        if (line(ChipKey::FLASHCHIP) == "FLASHCHIP=N") return false;
        if (ValueOf(line(ChipKey::CHIPNAME), ChipKey::CHIPNAME).starts_with("16C")) return false;
    }
    return true;
}

} // namespace

std::vector<ChipEntry> FindChipEntries(const std::vector<std::string>& lines) {
    std::vector<ChipEntry> entries;
    std::size_t i = 0;
    while (i < lines.size()) {
        ChipEntry entry;
        entry.first = i;
        if (lines.size() - i < static_cast<std::size_t>(kKeyLineCount)) {
            entry.end = lines.size();
            entries.push_back(entry);
            break;
        }
        entry.complete = true;
        i += kKeyLineCount;
        while (i < lines.size() && IsListLine(lines[i]))
            ++i;
        if (i < lines.size()) ++i; // the closing line
        entry.end = i;
        entries.push_back(entry);
    }
    return entries;
}

void DeleteUnwantedChipData(std::vector<std::string>& lines, int model) {
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    for (const ChipEntry& entry : FindChipEntries(lines)) {
        if (!Wanted(lines, entry, model)) continue;
        for (std::size_t i = entry.first; i < entry.end; ++i)
            kept.push_back(std::move(lines[i]));
    }
    lines = std::move(kept);
}

std::vector<std::size_t> ListedEntryStarts(const std::vector<std::string>& lines) {
    std::vector<std::size_t> starts;
    for (const ChipEntry& entry : FindChipEntries(lines)) {
        if (!entry.complete) continue;
        if (!lines[entry.first].starts_with(KeyText(ChipKey::CHIPNAME))) continue;
        if (UpperCase(lines[entry.first + 1]) != "INCLUDE=Y") continue;
        starts.push_back(entry.first);
    }
    return starts;
}

std::vector<std::string> ExtractChipNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (std::size_t first : ListedEntryStarts(lines)) {
        const std::string_view name = ValueOf(lines[first], ChipKey::CHIPNAME);
        names.emplace_back(name.substr(0, std::min(name.size(), kNameLength)));
    }
    return names;
}

} // namespace bw
