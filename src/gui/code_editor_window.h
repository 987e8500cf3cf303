#pragma once
// The code editor (TEditCodeFm, "Code Editor"): ROM words and EEPROM bytes edited one cell at a
// time in two grids. Created once and reused; every opening shows the app model's code editor as
// the Edit HEX Code command filled it.

#include <QDialog>

#include "app/windows/code_editor.h"

class QTableView;
class QPushButton;

namespace bw::gui {

class CodeGridModel;
class CodeCellDelegate;

class CodeEditorWindow : public QDialog {
    Q_OBJECT
  public:
    explicit CodeEditorWindow(CodeEditor& editor, QWidget* parent = nullptr);

    // FormActivate (no cell selected, grids at their top), then shown modally. The grids are
    // refilled under the hourglass.
    int exec() override;

    QTableView* ROMGrid() const { return romGrid_; }
    QTableView* EEPROMGrid() const { return eepromGrid_; }

  signals:
    void helpRequested(int context);

  private:
    QTableView* MakeGrid(CodeGridModel* model, CodeCellDelegate* delegate, const char* name);
    void Ok();

    CodeEditor& editor_;
    CodeGridModel* romModel_;
    CodeGridModel* eepromModel_;
    CodeCellDelegate* romDelegate_;
    CodeCellDelegate* eepromDelegate_;
    QTableView* romGrid_;
    QTableView* eepromGrid_;
};

} // namespace bw::gui
