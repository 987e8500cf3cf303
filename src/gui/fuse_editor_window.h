#pragma once
// The fuse editor (TFuseEditFM, "FUSE Edit"): one selector per option list of the selected chip,
// in two columns of 17 (odd list numbers left, even right), and the ID field. Created once and
// reused; it shows and edits the app model's option lists and ID text.

#include <QDialog>
#include <array>

#include "chipdb/chip_record.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace bw {
class ProjModel;
}

namespace bw::gui {

class FuseEditorWindow : public QDialog {
    Q_OBJECT
  public:
    explicit FuseEditorWindow(ProjModel& model, QWidget* parent = nullptr);

    // The controls refilled from the model, then shown modally.
    int exec() override;

    QComboBox* Selector(int listNumber) const { return selectors_.at(listNumber); }
    QLabel* Title(int listNumber) const { return titles_.at(listNumber); }
    QLineEdit* IDedit() const { return idEdit_; }

  signals:
    void helpRequested(int context);

  private:
    void Refresh();

    ProjModel& model_;
    std::array<QComboBox*, kMaxLists + 1> selectors_{}; // index 0 unused
    std::array<QLabel*, kMaxLists + 1> titles_{};
    QLabel* idLabel_;
    QLineEdit* idEdit_;
};

} // namespace bw::gui
