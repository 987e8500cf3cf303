#include "app/windows/fuse_edit_form.h"

namespace bw {

void FuseEditForm::FormActivate(int maxLength) {
    if (static_cast<int>(IDedit.size()) < maxLength)
        IDedit.append(static_cast<std::size_t>(maxLength) - IDedit.size(), 'F');
}

void FuseEditForm::DefButtClick(FuseOptionLists& lists, int maxLength) {
    lists.SelectFirstOptions();
    IDedit = std::string(maxLength == 4 ? 4 : 8, 'F');
}

std::optional<char> FuseEditForm::IDeditKeyPress(char key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    const bool hex = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F');
    if (hex || key == '\b' || key == '\r') return key;
    return std::nullopt;
}

} // namespace bw
