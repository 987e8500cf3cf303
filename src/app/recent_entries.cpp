#include "app/recent_entries.h"

namespace bw {

std::vector<std::string> SplitRecentEntry(const std::string& entry) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = entry.find('+', start);
        if (plus == std::string::npos) {
            names.push_back(entry.substr(start));
            return names;
        }
        names.push_back(entry.substr(start, plus - start));
        start = plus + 1;
    }
}

bool CheckFileNames(const std::string& entry, const FileExistsFn& fileExists) {
    if (entry == kEmptyRecentEntry) return false;
    for (const auto& name : SplitRecentEntry(entry))
        if (!fileExists(name)) return false;
    return true;
}

RecentEntries CleanRecentEntries(RecentEntries entries, const FileExistsFn& fileExists) {
    for (auto& entry : entries)
        if (!CheckFileNames(entry, fileExists)) entry = kEmptyRecentEntry;
    for (int pass = 0; pass < kRecentEntryCount; ++pass) {
        if (entries[0] != kEmptyRecentEntry) break;
        for (std::size_t i = 0; i + 1 < entries.size(); ++i)
            entries[i] = entries[i + 1];
        entries.back() = kEmptyRecentEntry;
    }
    return entries;
}

} // namespace bw
