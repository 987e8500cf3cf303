#pragma once
// The four recent entries of the File menu as the file commands change them, and the texts the
// menu and the window caption show for them. An entry is "?" (empty) or the full names of a
// loaded file and the files merged into it, joined by "+"; entry 1 (index 0) is the newest.

#include <array>
#include <string>
#include <vector>

#include "app/settings.h"

namespace bw {

constexpr std::size_t kMaxCaptionLength = 80;

// After a load (merged false) or a merge of name: a merge into a file list of more than one name
// appends "+name" to entry 1; otherwise name becomes entry 1 and the others move down one place
// (the last is dropped), unless entry 1 already is name. Entries 2 to 4 are never searched.
RecentEntries AddToRecentFileNamesMenu(RecentEntries entries, const std::string& name, bool merged,
                                       std::size_t fileListSize);

// Entry index (0..3) becomes entry 1; the entries above it move down one place.
RecentEntries MoveRecentEntryToTop(RecentEntries entries, std::size_t index);

// The menu caption of one entry: empty for "?", else each part's file name (no directory) after a
// space, cut to 80 characters.
std::string RecentFileCaption(const std::string& entry);

// The file list an entry stands for: its parts, or nothing for "?".
std::vector<std::string> SetFileNamesListFromFile(const std::string& entry);

// Directory part of a full name, with its trailing '/'; empty when the name has none.
std::string DirectoryOf(const std::string& path);

// The file name without its directory.
std::string FileNameOf(const std::string& path);

// The data directory that entry 1 stands for: the directory of its last part ("" for "?").
std::string DataDirectoryOfEntry(const std::string& entry);

// The main window caption: the programmer model's title text, then " <name>" for each file of the
// file list (file name only), cut to 80 characters.
std::string MainWindowCaption(const std::string& titleText,
                              const std::vector<std::string>& fileList);

} // namespace bw
