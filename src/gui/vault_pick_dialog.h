#pragma once
// Picking a calibration vault entry for the chip in the OSCAL dialog: the chip's entries, newest
// first, with their time, values, serial number and label.

#include <QDialog>
#include <optional>
#include <vector>

#include "production/calibration_vault.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace bw::gui {

class VaultPickDialog : public QDialog {
    Q_OBJECT
  public:
    explicit VaultPickDialog(QWidget* parent = nullptr);

    // The entry picked, nullopt when cancelled. unreadable: lines of the vault that are not
    // entries (said, not hidden).
    std::optional<VaultEntry> Pick(const std::string& chip, std::vector<VaultEntry> entries,
                                   std::size_t unreadable);

    QTableWidget* Table() const { return table_; }
    QPushButton* OkButton() const { return okButt_; }
    QLabel* NoteLabel() const { return note_; }

  private:
    std::vector<VaultEntry> entries_;
    QLabel* note_;
    QTableWidget* table_;
    QPushButton* okButt_;
};

} // namespace bw::gui
