#include "gui/qt_link_dialogs.h"

namespace bw::gui {

std::optional<EraseChoice> QtLinkDialogs::EraseDialog() {
    return std::nullopt;
}

std::optional<int> QtLinkDialogs::PortDialog(const std::string&) {
    return std::nullopt;
}

bool QtLinkDialogs::DebugDialog(std::string&) {
    return false;
}

} // namespace bw::gui
