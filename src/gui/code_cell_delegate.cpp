#include "gui/code_cell_delegate.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "gui/code_grid_model.h"
#include "gui/hex_edit_validator.h"

namespace bw::gui {

CodeCellDelegate::CodeCellDelegate(CodeGridModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
        if (editor == open_) open_ = nullptr;
    });
}

QWidget* CodeCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("CellEditor");
    editor->setFont(option.font);
    editor->setFrame(false);
    const int digits = model_.Grid() == CodeGrid::ROM ? 4 : 2;
    editor->setMaxLength(digits);
    editor->setValidator(new HexEditValidator(HexEditValidator::kHexDigits, digits, editor));
    const int row = index.row();
    // Whatever reaches the text (typing, Backspace, Delete, a paste) is the cell's text at once,
    // so the key rule sees what the cell holds.
    connect(editor, &QLineEdit::textEdited, this,
            [this, row](const QString& text) { model_.SetText(row, text); });
    open_ = editor;
    openRow_ = row;
    return editor;
}

void CodeCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(model_.Text(index.row()));
}

void CodeCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/,
                                    const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) model_.SetText(index.row(), line->text());
}

void CodeCellDelegate::CommitOpenEditor() {
    if (!open_) return;
    QLineEdit* editor = open_;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool CodeCellDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && editor == open_ && event->type() == QEvent::KeyPress &&
        Key(editor, openRow_, static_cast<QKeyEvent*>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool CodeCellDelegate::Key(QLineEdit* editor, int row, QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        model_.SetText(row, editor->text());
        model_.KeyPress(row, kKeyEnter);
        editor->setText(model_.Text(row));
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    case Qt::Key_Escape:
        model_.KeyPress(row, kKeyEscape);
        editor->setText(model_.Text(row));
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() != 1 || !text[0].isPrint() || event->modifiers() & Qt::ControlModifier)
        return false; // Backspace, Delete, cursor keys and shortcuts work as in any edit
    // The key rule counts the digits the cell would keep: typed over a selection, the selected
    // digits go.
    QString kept = editor->text();
    if (editor->hasSelectedText())
        kept.remove(editor->selectionStart(), editor->selectedText().size());
    const QString before = model_.Text(row);
    model_.SetText(row, kept);
    const char taken = model_.KeyPress(row, text[0].toLatin1());
    if (taken == 0) {
        model_.SetText(row, before);
        return true;
    }
    editor->insert(QString(QChar(taken)));
    model_.SetText(row, editor->text());
    return true;
}

} // namespace bw::gui
