#include "app/mplab_menu.h"

namespace bw {

void MplabMenu::Restore(const std::string& path, bool autoChecked, const FileExistsFn& fileExists) {
    path_ = path;
    auto_ = autoChecked;
    if (fileExists(path_)) pathChecked_ = true;
}

std::optional<std::string> MplabMenu::Start1Click(Prompter& prompter, bool startupPending,
                                                  const FileExistsFn& fileExists) const {
    if (fileExists(path_)) return path_;
    if (!startupPending) ShowMessage(prompter, MsgKind::Error, kInvalidPathText);
    return std::nullopt;
}

void MplabMenu::PathChosen(const std::string& file, Prompter& prompter,
                           const FileExistsFn& fileExists) {
    if (!fileExists(file)) {
        ShowMessage(prompter, MsgKind::Error, kInvalidPathText);
        return;
    }
    path_ = file;
    pathChecked_ = true;
}

} // namespace bw
