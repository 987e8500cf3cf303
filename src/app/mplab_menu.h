#pragma once
// The MPLAB menu of the File menu: the path of the development environment's program file
// (MplabPath), the Auto check mark (mplabAuto1) and the Path check mark (Path1). The front end
// shows the file dialog and starts the program; this decides what happens.

#include <optional>
#include <string>

#include "app/file_probe.h"
#include "common/prompter.h"

namespace bw {

inline constexpr const char* kMplabPathTitle = "Set MPLAB Path";
inline constexpr const char* kInvalidPathText = "The path for this file is invalid";

class MplabMenu {
  public:
    // From the settings: Path is checked when a file exists under the path; a check mark set
    // before is never taken away here.
    void Restore(const std::string& path, bool autoChecked, const FileExistsFn& fileExists);

    const std::string& MplabPath() const { return path_; }
    bool mplabAuto1Checked() const { return auto_; }
    bool Path1Checked() const { return pathChecked_; }

    // Start: the program file to start, or nullopt when no file exists under the path (the
    // error box is shown, except while the start-up is pending).
    std::optional<std::string> Start1Click(Prompter& prompter, bool startupPending,
                                           const FileExistsFn& fileExists) const;
    void mplabAuto1Click() { auto_ = !auto_; }
    // Path, after the dialog: the chosen file becomes the path and Path is checked when it
    // exists; otherwise the error box and nothing changes. Cancelling the dialog calls nothing.
    void PathChosen(const std::string& file, Prompter& prompter, const FileExistsFn& fileExists);

  private:
    std::string path_ = "none";
    bool auto_ = false;
    bool pathChecked_ = false;
};

} // namespace bw
