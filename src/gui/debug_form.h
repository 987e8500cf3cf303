#pragma once
// The debug vector dialog TDebugFm ("DEBUG Vector"): the GOTO target written into the debug
// vector of 16-bit chips, up to 4 hexadecimal digits.

#include <QDialog>

#include <string>

#include "gui/dialog_buttons.h"

class QLineEdit;

namespace bw::gui {

class DebugForm : public QDialog {
    Q_OBJECT
  public:
    // help: opens a help topic for this dialog (context 4).
    DebugForm(QWidget* parent, HelpOpener help);

    // Shows `text` in the edit; afterwards `text` holds the edit's text, whichever button closed
    // the dialog. True for OK.
    bool Ask(std::string& text);
    QLineEdit* DbEdit() const { return edit_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* edit_;
};

} // namespace bw::gui
