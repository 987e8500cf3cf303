#pragma once
// The OK / Cancel / Help row of the small dialogs: OK is the default button (Enter), Cancel and
// Esc close the dialog without accepting it, Help opens the dialog's help topic beside it and
// leaves the dialog open.

#include <functional>

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace bw::gui {

// Opens help topic `context` beside the widget that asked.
using HelpOpener = std::function<void(int context, QWidget* from)>;

// Builds the row for `dialog`, whose layout takes it; the buttons are named OKBtn, CancelBtn and
// HelpBtn.
QDialogButtonBox* OkCancelHelpButtons(QDialog* dialog, int helpContext, HelpOpener help);

} // namespace bw::gui
