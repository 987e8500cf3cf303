#pragma once
// ROMGrid or EEPROMGrid as an item model over the code editor: column 0 the address and
// character, column 1 the value. A model, not one item per cell, so a 32 768-word chip opens at
// once. Row r of the view is row r + 1 of the editor (its row 0 is the header).

#include <QAbstractTableModel>

#include "app/windows/code_editor.h"

namespace bw::gui {

class CodeGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    CodeGridModel(CodeEditor& editor, CodeGrid grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The in-place editor's text, as it stands (no check: Enter and OK check it).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The editor was refilled from the code memory.
    void Refill();
    // The cell became the selected one: its text is saved for Escape and a refused Enter.
    void Select(const QModelIndex& index);
    // A key for the selected cell, decided by the code editor; the character the in-place
    // editor takes, or 0.
    char KeyPress(int row, char key);
    // The text a value cell holds.
    QString Text(int row) const;
    // The in-place editor's text, before a key decides.
    void SetText(int row, const QString& text);

    CodeGrid Grid() const { return grid_; }

  private:
    void RowChanged(int row);

    CodeEditor& editor_;
    CodeGrid grid_;
};

} // namespace bw::gui
