#pragma once
// The OSCAL dialog (TOscCalFm, "OSCAL"): the OSCAL value and the band-gap bits of a calibration
// chip, typed or read from the chip in the socket. Created once and reused; it mirrors the app
// model's OscalDialog.

#include <QDialog>
#include <functional>

#include "app/windows/oscal_dialog.h"
#include "common/prompter.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bw::gui {

class OscalWindow : public QDialog {
    Q_OBJECT
  public:
    // readChip starts the calibration read (the Read button).
    OscalWindow(OscalDialog& dialog, Prompter& prompter, std::function<void()> readChip,
                QWidget* parent = nullptr);

    // The controls refilled from the dialog's state, then shown modally.
    int exec() override;
    // The dialog's state changed (a calibration read, a link reset): the controls follow.
    void Refresh();

    QFrame* Panel1() const { return panel_; }
    QLineEdit* OscEdit() const { return oscEdit_; }
    QLineEdit* BGedit() const { return bgEdit_; }
    QLabel* RetlwLab() const { return retlwLab_; }
    QPushButton* VaultButt() const { return vaultButt_; }

    // The Vault button: restore runs when it is pressed and returns whether it changed the
    // dialog's values. Without one the button is not shown.
    void SetVaultRestore(std::function<bool()> restore);

  signals:
    void helpRequested(int context);

  private:
    void OKbuttClick();

    OscalDialog& dialog_;
    Prompter& prompter_;
    std::function<void()> readChip_;
    QFrame* panel_;
    QLabel* retlwLab_;
    QLineEdit* oscEdit_;
    QLabel* bandGapLabel_;
    QLineEdit* bgEdit_;
    QPushButton* vaultButt_;
    std::function<bool()> vaultRestore_;
};

} // namespace bw::gui
