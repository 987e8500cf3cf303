#include "gui/chip_grid_model.h"

namespace bw::gui {

ChipGridModel::ChipGridModel(ChipListEditor& editor, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor) {}

int ChipGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(editor_.Rows().size());
}

int ChipGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ChipGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    const ChipGridRow& row = editor_.Rows()[static_cast<std::size_t>(index.row())];
    if (index.column() == 0) return QString::fromStdString(row.name);
    return QString(QChar(row.included));
}

QVariant ChipGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return section == 0 ? QStringLiteral("Chip") : QStringLiteral("Included");
}

void ChipGridModel::Refill() {
    beginResetModel();
    endResetModel();
}

void ChipGridModel::ToggleChosenRow() {
    // The editor forgets the row it toggles, so every value column is announced as changed.
    editor_.ToggleChosenRow();
    if (rowCount() > 0) emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

} // namespace bw::gui
