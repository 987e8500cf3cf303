#pragma once
// The "Serial Numbers" dialog: whether each programmed chip gets a serial number, the file that
// keeps the scheme and the counter, and the scheme itself (where the number goes, its width, form
// and byte order, the step and the next number). OK checks every field, says what is wrong and
// where, and writes the scheme in the plain-text form the counter reads.

#include <QDialog>
#include <optional>
#include <string>

#include "chipdb/chip_record.h"
#include "common/prompter.h"
#include "gui/production_file_dialogs.h"
#include "production/serial_scheme_input.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bw::gui {

struct SerialChoice {
    bool On = false;
    std::string File;
};

class SerialNumbersForm : public QDialog {
    Q_OBJECT
  public:
    SerialNumbersForm(Prompter& prompter, ProductionFileDialogs& files, QWidget* parent = nullptr);

    // Shows the dialog over the current choice; the new choice after OK (the scheme written),
    // nullopt after Cancel. chip: the selected chip, which the scheme must suit (nullptr: none).
    std::optional<SerialChoice> Ask(const SerialChoice& current, const ChipRecord* chip);

    QCheckBox* OnCheck() const { return onCheck_; }
    QLineEdit* FileEdit() const { return fileEdit_; }
    QComboBox* AreaCombo() const { return areaCombo_; }
    QLineEdit* AddressEdit() const { return addressEdit_; }
    QSpinBox* WidthSpin() const { return widthSpin_; }
    QComboBox* FormCombo() const { return formCombo_; }
    QComboBox* OrderCombo() const { return orderCombo_; }
    QLineEdit* StepEdit() const { return stepEdit_; }
    QLineEdit* NextEdit() const { return nextEdit_; }
    QLabel* RangeLabel() const { return rangeLabel_; }
    QPushButton* OkButton() const { return okButt_; }

  private:
    void ShowInput(const SerialSchemeInput& input);
    SerialSchemeInput Input() const;
    // Fills the fields from the file the edit names, when it holds a scheme.
    void TakeSchemeFromFile();
    void ShowRange();
    void OkClick();
    // Writes the scheme when it differs from the file's; false (message shown) when it cannot.
    bool Store(const SerialScheme& scheme);

    Prompter& prompter_;
    ProductionFileDialogs& files_;
    const ChipRecord* chip_ = nullptr;
    QCheckBox* onCheck_;
    QLineEdit* fileEdit_;
    QPushButton* browseButt_;
    QComboBox* areaCombo_;
    QLineEdit* addressEdit_;
    QSpinBox* widthSpin_;
    QComboBox* formCombo_;
    QComboBox* orderCombo_;
    QLineEdit* stepEdit_;
    QLineEdit* nextEdit_;
    QLabel* rangeLabel_;
    QLabel* fileNote_;
    QPushButton* okButt_;
};

} // namespace bw::gui
