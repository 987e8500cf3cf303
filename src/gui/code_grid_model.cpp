#include "gui/code_grid_model.h"

namespace bw::gui {

CodeGridModel::CodeGridModel(CodeEditor& editor, CodeGrid grid, QObject* parent)
    : QAbstractTableModel(parent), editor_(editor), grid_(grid) {}

int CodeGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : editor_.RowCount(grid_) - 1;
}

int CodeGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CodeGridModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() ||
        index.row() >= rowCount())
        return {};
    return QString::fromStdString(editor_.Cell(grid_, index.column(), index.row() + 1));
}

QVariant CodeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return QString::fromStdString(editor_.Cell(grid_, section, 0));
}

Qt::ItemFlags CodeGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == 0) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool CodeGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != 1) return false;
    SetText(index.row(), value.toString());
    return true;
}

void CodeGridModel::Refill() {
    beginResetModel();
    endResetModel();
}

void CodeGridModel::Select(const QModelIndex& index) {
    if (index.isValid()) editor_.SelectCell(grid_, index.column(), index.row() + 1);
}

char CodeGridModel::KeyPress(int row, char key) {
    const char taken = editor_.KeyPress(grid_, key);
    RowChanged(row);
    return taken;
}

QString CodeGridModel::Text(int row) const {
    return QString::fromStdString(editor_.Cell(grid_, 1, row + 1));
}

void CodeGridModel::SetText(int row, const QString& text) {
    editor_.SetCellText(grid_, row + 1, text.toStdString());
    RowChanged(row);
}

void CodeGridModel::RowChanged(int row) {
    if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, 1));
}

} // namespace bw::gui
