#pragma once
// ChipGrid's rows as an item model over the chip list editor: name and INCLUDE value per entry.

#include <QAbstractTableModel>

#include "app/windows/chip_list_editor.h"

namespace bw::gui {

class ChipGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ChipGridModel(ChipListEditor& editor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The editor's rows were rebuilt (a new opening).
    void Refill();
    // ChipGridDblClick: the remembered row toggled.
    void ToggleChosenRow();

  private:
    ChipListEditor& editor_;
};

} // namespace bw::gui
