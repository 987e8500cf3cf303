#pragma once
// The erase dialog TEraseFm ("Erase") of the Blank command on flash chips: check the chip or
// erase it.

#include <QDialog>

#include <optional>

#include "gui/dialog_buttons.h"
#include "link/link_io.h"

class QRadioButton;

namespace bw::gui {

class EraseForm : public QDialog {
    Q_OBJECT
  public:
    // help: opens a help topic for this dialog (context 3).
    EraseForm(QWidget* parent, HelpOpener help);

    // Starts at "Erase Check" every time; the choice on OK, nullopt on Cancel or the close box.
    std::optional<EraseChoice> Ask();
    QRadioButton* Echeck() const { return echeck_; }
    QRadioButton* Echip() const { return echip_; }

  private:
    QRadioButton* echeck_;
    QRadioButton* echip_;
};

} // namespace bw::gui
