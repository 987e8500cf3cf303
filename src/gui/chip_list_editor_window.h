#pragma once
// The chip list editor (TEditFm, "Chip Editor"): which entries of chipinfo.cid the chip list
// offers, switched between Y and N by a double click. Created once and reused.

#include <QDialog>

#include "app/windows/chip_list_editor.h"
#include "common/prompter.h"

class QTableView;
class QPushButton;

namespace bw::gui {

class ChipGridModel;

class ChipListEditorWindow : public QDialog {
    Q_OBJECT
  public:
    ChipListEditorWindow(ChipListEditor& editor, Prompter& prompter, QWidget* parent = nullptr);

    // FormShow: the grid built from the editor's lines, no row chosen; then shown modally.
    int exec() override;
    // Close button, Escape and the close box all come here: FormCloseQuery, then closed.
    void reject() override;

    QTableView* ChipGrid() const { return grid_; }

  signals:
    void helpRequested(int context);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ChipListEditor& editor_;
    Prompter& prompter_;
    ChipGridModel* model_;
    QTableView* grid_;
};

} // namespace bw::gui
