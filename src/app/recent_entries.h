#pragma once
// The recent entries of the File menu as the start-up restores them.

#include <string>
#include <vector>

#include "app/file_probe.h"
#include "app/settings.h"

namespace bw {

// The file names of one entry: the entry split at each "+".
std::vector<std::string> SplitRecentEntry(const std::string& entry);

// True when the entry is not "?" and every file it names exists.
bool CheckFileNames(const std::string& entry, const FileExistsFn& fileExists);

// Empties every entry whose files are not all there, then moves the entries up past the empty
// ones at the front. An empty entry between two valid ones stays where it is.
RecentEntries CleanRecentEntries(RecentEntries entries, const FileExistsFn& fileExists);

} // namespace bw
