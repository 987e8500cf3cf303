#pragma once
// The value window (TFuseValFm): up to seven rows of a name and a four-digit value, for the fuse
// words ("Fuse Value(s)") or the two calibration words ("CAL Value(s)"). Created once and reused.

#include <QDialog>
#include <array>

#include "app/windows/fuse_value_window.h"

class QLabel;

namespace bw::gui {

class ValueWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ValueWindow(QWidget* parent = nullptr);

    // Shows the content modally; OK closes it.
    void Show(const FuseValueWindow& content);
    // Fills the rows and the caption without showing the window.
    void Fill(const FuseValueWindow& content);

    QLabel* RowName(int row) const { return names_.at(row); }
    QLabel* RowValue(int row) const { return values_.at(row); }

  signals:
    void helpRequested(int context);

  private:
    std::array<QLabel*, kMaxFuseWords> names_{};
    std::array<QLabel*, kMaxFuseWords> values_{};
};

} // namespace bw::gui
