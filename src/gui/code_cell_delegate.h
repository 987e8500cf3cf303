#pragma once
// The in-place editor of a value cell in the code editor's grids. Every key goes through the code
// editor's key rule (hex digits upper-cased, at most 4 or 2 digits, Enter checks the value,
// Escape puts the saved text back); a paste passes the same character test.

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

namespace bw::gui {

class CodeGridModel;

class CodeCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    CodeCellDelegate(CodeGridModel& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // An in-place editor still open (OK clicked while typing) hands its text to the grid.
    void CommitOpenEditor();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Key(QLineEdit* editor, int row, QKeyEvent* event);

    CodeGridModel& model_;
    mutable QPointer<QLineEdit> open_;
    mutable int openRow_ = -1;
};

} // namespace bw::gui
