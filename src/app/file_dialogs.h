#pragma once
// The open and save dialogs of the file commands. The GUI shows real dialogs, the command line
// answers from its arguments, tests from a script.

#include <optional>
#include <string>

namespace bw {

inline constexpr const char* kHexFileFilter = "Hex Files|*.hex|Object Files|*.obj|All Files|*.*";
inline constexpr const char* kOpenHexTitle = "Open HEX File";
inline constexpr const char* kMergeHexTitle = "Merge HEX File";
inline constexpr const char* kSaveHexTitle = "Save HEX File";

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen file, or nullopt when the user cancels. startDir (with a trailing '/') is where
    // the dialog opens; a relative name in the answer is taken relative to it.
    virtual std::optional<std::string> open(const std::string& title,
                                            const std::string& startDir) = 0;
    // Titled "Save HEX File"; asks before it overwrites an existing file.
    virtual std::optional<std::string> save(const std::string& startDir) = 0;
};

} // namespace bw
