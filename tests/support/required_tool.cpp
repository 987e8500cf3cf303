/*
 * Searches the directories of PATH in order for an executable and turns a miss into a message
 * naming the package to install. MissingTool inverts the result of FindTool: a value from it means
 * the tool is absent.
 */
#include "support/required_tool.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace bw::test {

std::optional<std::string> FindTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // Without a colon this was the last directory, so the rest becomes empty and ends the
        // loop; npos + 1 would wrap to 0 and search the same directory forever.
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        if (dir.empty()) continue;
        const std::string candidate = std::string(dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> MissingTool(const std::string& name, const std::string& package) {
    if (FindTool(name)) return std::nullopt;
    return name + " is not installed: install the Debian package " + package +
           " (bash tools/install-deps.sh installs everything tools/packages.txt lists)";
}

bool MissingToolsAllowed() {
    const char* allow = std::getenv("BW_ALLOW_MISSING_TOOLS");
    return allow != nullptr && std::string_view(allow) == "1";
}

} // namespace bw::test
