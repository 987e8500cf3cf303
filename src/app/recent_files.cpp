#include "app/recent_files.h"

#include "app/recent_entries.h"

namespace bw {

namespace {
bool IsEmptyEntry(const std::string& entry) {
    return entry.empty() || entry == kEmptyRecentEntry;
}

std::string CutToCaption(std::string text) {
    if (text.size() > kMaxCaptionLength) text.resize(kMaxCaptionLength);
    return text;
}
} // namespace

RecentEntries AddToRecentFileNamesMenu(RecentEntries entries, const std::string& name, bool merged,
                                       std::size_t fileListSize) {
    if (merged && fileListSize > 1 && !IsEmptyEntry(entries[0])) {
        entries[0] += "+" + name;
    } else if (entries[0] != name) {
        for (std::size_t i = entries.size() - 1; i > 0; --i)
            entries[i] = entries[i - 1];
        entries[0] = name;
    }
    return entries;
}

RecentEntries MoveRecentEntryToTop(RecentEntries entries, std::size_t index) {
    if (index >= entries.size()) return entries;
    const std::string chosen = entries[index];
    for (std::size_t i = index; i > 0; --i)
        entries[i] = entries[i - 1];
    entries[0] = chosen;
    return entries;
}

std::string RecentFileCaption(const std::string& entry) {
    if (IsEmptyEntry(entry)) return {};
    std::string caption;
    for (const auto& part : SplitRecentEntry(entry))
        caption += " " + FileNameOf(part);
    return CutToCaption(std::move(caption));
}

std::vector<std::string> SetFileNamesListFromFile(const std::string& entry) {
    if (IsEmptyEntry(entry)) return {};
    return SplitRecentEntry(entry);
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DataDirectoryOfEntry(const std::string& entry) {
    if (IsEmptyEntry(entry)) return {};
    return DirectoryOf(SplitRecentEntry(entry).back());
}

std::string MainWindowCaption(const std::string& titleText,
                              const std::vector<std::string>& fileList) {
    std::string caption = titleText;
    for (const auto& name : fileList)
        caption += " <" + FileNameOf(name) + ">";
    return CutToCaption(std::move(caption));
}

} // namespace bw
