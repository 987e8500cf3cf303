#include "gui/serial_numbers_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <variant>

#include "common/text_file.h"
#include "production/serial_counter.h"

namespace bw::gui {

namespace {

template <typename W> W* Named(W* widget, const char* name, const char* accessible) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(QString::fromUtf8(accessible));
    return widget;
}

} // namespace

SerialNumbersForm::SerialNumbersForm(Prompter& prompter, ProductionFileDialogs& files,
                                     QWidget* parent)
    : QDialog(parent), prompter_(prompter), files_(files) {
    setObjectName(QStringLiteral("SerialFm"));
    setWindowTitle(QStringLiteral("Serial Numbers"));
    setAccessibleName(QStringLiteral("Serial Numbers"));

    onCheck_ = Named(new QCheckBox(QStringLiteral("&Give each programmed chip a serial number")),
                     "SerialOnCheck", "Give each programmed chip a serial number");
    fileEdit_ = Named(new QLineEdit, "CounterFileEdit", "Counter file");
    fileEdit_->setToolTip(QStringLiteral("The plain-text file that keeps the scheme and the next "
                                         "number; every program run reserves its number there"));
    browseButt_ = Named(new QPushButton(QStringLiteral("&Browse...")), "BrowseButt",
                        "Browse for the counter file");
    browseButt_->setAutoDefault(false);
    fileNote_ = Named(new QLabel, "CounterFileNote", "Counter file note");
    fileNote_->setWordWrap(true);
    fileNote_->setVisible(false);

    areaCombo_ = Named(new QComboBox, "AreaCombo", "Area");
    areaCombo_->addItem(QStringLiteral("EEPROM bytes"));
    areaCombo_->addItem(QStringLiteral("ROM words"));
    addressEdit_ = Named(new QLineEdit, "AddressEdit", "Start address");
    addressEdit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("(0[xX])?[0-9A-Fa-f]{0,6}")), addressEdit_));
    widthSpin_ = Named(new QSpinBox, "WidthSpin", "Width in bytes");
    widthSpin_->setRange(1, 8);
    formCombo_ = Named(new QComboBox, "FormCombo", "Form");
    formCombo_->addItem(QStringLiteral("Raw bytes"));
    formCombo_->addItem(QStringLiteral("RETLW table (12- and 14-bit cores)"));
    orderCombo_ = Named(new QComboBox, "OrderCombo", "Byte order");
    orderCombo_->addItem(QStringLiteral("Most significant byte first"));
    orderCombo_->addItem(QStringLiteral("Least significant byte first"));
    stepEdit_ = Named(new QLineEdit, "StepEdit", "Step");
    stepEdit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,20}")), stepEdit_));
    nextEdit_ = Named(new QLineEdit, "NextEdit", "Next number");
    nextEdit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,20}")), nextEdit_));
    rangeLabel_ = Named(new QLabel, "RangeLabel", "Range");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(browseButt_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Counter &file:"), fileRow);
    form->addRow(QString(), fileNote_);
    form->addRow(QStringLiteral("&Area:"), areaCombo_);
    form->addRow(QStringLiteral("Start a&ddress (hex):"), addressEdit_);
    form->addRow(QStringLiteral("&Width (bytes):"), widthSpin_);
    form->addRow(QStringLiteral("F&orm:"), formCombo_);
    form->addRow(QStringLiteral("Byte o&rder:"), orderCombo_);
    form->addRow(QStringLiteral("&Step:"), stepEdit_);
    form->addRow(QStringLiteral("&Next number:"), nextEdit_);
    form->addRow(QStringLiteral("Range:"), rangeLabel_);
    // The label's mnemonic leads the keyboard into the row's edit.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(fileRow)))
        label->setBuddy(fileEdit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("SerialButtons"));
    okButt_ = buttons->button(QDialogButtonBox::Ok);
    okButt_->setObjectName(QStringLiteral("OKButt"));
    okButt_->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButt"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(onCheck_);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons, &QDialogButtonBox::accepted, this, &SerialNumbersForm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseButt_, &QPushButton::clicked, this, [this] {
        const auto chosen =
            files_.ChooseFile("Serial-number file", fileEdit_->text().toStdString(),
                              "Serial-number files (*.serial *.txt);;All files (*)");
        if (!chosen) return;
        fileEdit_->setText(QString::fromStdString(*chosen));
        TakeSchemeFromFile();
    });
    connect(fileEdit_, &QLineEdit::editingFinished, this, &SerialNumbersForm::TakeSchemeFromFile);
    for (QComboBox* combo : {areaCombo_, formCombo_, orderCombo_})
        connect(combo, &QComboBox::currentIndexChanged, this, &SerialNumbersForm::ShowRange);
    connect(widthSpin_, &QSpinBox::valueChanged, this, &SerialNumbersForm::ShowRange);
    connect(addressEdit_, &QLineEdit::textChanged, this, &SerialNumbersForm::ShowRange);
}

std::optional<SerialChoice> SerialNumbersForm::Ask(const SerialChoice& current,
                                                   const ChipRecord* chip) {
    chip_ = chip;
    // A RETLW table is an instruction of the 12- and 14-bit cores only.
    const bool retlw = !chip || chip->WordMask != 0xFFFF;
    if (auto* items = qobject_cast<QStandardItemModel*>(formCombo_->model()))
        items->item(1)->setEnabled(retlw);
    onCheck_->setChecked(current.On);
    fileEdit_->setText(QString::fromStdString(current.File));
    ShowInput(InputFromScheme(SerialScheme{}));
    TakeSchemeFromFile();
    onCheck_->setFocus();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return SerialChoice{onCheck_->isChecked(), fileEdit_->text().trimmed().toStdString()};
}

void SerialNumbersForm::ShowInput(const SerialSchemeInput& input) {
    areaCombo_->setCurrentIndex(input.Area == SerialArea::Rom ? 1 : 0);
    addressEdit_->setText(QString::fromStdString(input.Address));
    widthSpin_->setValue(input.Width);
    formCombo_->setCurrentIndex(input.Form == SerialForm::Retlw ? 1 : 0);
    orderCombo_->setCurrentIndex(input.Order == SerialByteOrder::LsbFirst ? 1 : 0);
    stepEdit_->setText(QString::fromStdString(input.Step));
    nextEdit_->setText(QString::fromStdString(input.Next));
    ShowRange();
}

SerialSchemeInput SerialNumbersForm::Input() const {
    SerialSchemeInput input;
    input.Area = areaCombo_->currentIndex() == 1 ? SerialArea::Rom : SerialArea::Eeprom;
    input.Address = addressEdit_->text().toStdString();
    input.Width = widthSpin_->value();
    input.Form = formCombo_->currentIndex() == 1 ? SerialForm::Retlw : SerialForm::Raw;
    input.Order =
        orderCombo_->currentIndex() == 1 ? SerialByteOrder::LsbFirst : SerialByteOrder::MsbFirst;
    input.Step = stepEdit_->text().toStdString();
    input.Next = nextEdit_->text().toStdString();
    return input;
}

void SerialNumbersForm::TakeSchemeFromFile() {
    fileNote_->setVisible(false);
    const std::string path = fileEdit_->text().trimmed().toStdString();
    if (path.empty() || !FileExists(path)) return;
    auto read = SerialCounter(path).Read();
    if (auto* error = std::get_if<std::string>(&read)) {
        fileNote_->setText(
            QString::fromStdString(*error + " (OK writes the scheme below over it)"));
        fileNote_->setVisible(true);
        return;
    }
    ShowInput(InputFromScheme(std::get<SerialScheme>(read)));
}

void SerialNumbersForm::ShowRange() {
    auto scheme = SchemeFromInput(Input(), nullptr);
    if (auto* s = std::get_if<SerialScheme>(&scheme))
        rangeLabel_->setText(QString::fromStdString(SchemeRangeText(*s, chip_)));
    else
        rangeLabel_->setText(QString());
}

void SerialNumbersForm::OkClick() {
    // Serial numbers can always be switched off: the fields only matter while they are on, and
    // the counter file stays as it is.
    if (!onCheck_->isChecked()) return accept();
    const std::string path = fileEdit_->text().trimmed().toStdString();
    if (path.empty()) {
        ShowMessage(prompter_, MsgKind::Error,
                    "Choose the counter file: the file that keeps the scheme and the next number.");
        fileEdit_->setFocus();
        return;
    }
    auto scheme = SchemeFromInput(Input(), chip_);
    if (auto* error = std::get_if<std::string>(&scheme)) {
        ShowMessage(prompter_, MsgKind::Error, *error);
        return;
    }
    if (Store(std::get<SerialScheme>(scheme))) accept();
}

bool SerialNumbersForm::Store(const SerialScheme& scheme) {
    const std::string path = fileEdit_->text().trimmed().toStdString();
    SerialCounter counter(path);
    if (FileExists(path)) {
        auto read = counter.Read();
        if (auto* now = std::get_if<SerialScheme>(&read)) {
            if (*now == scheme) return true;
            // Going back hands out numbers that chips may already carry.
            if (scheme.Next < now->Next &&
                prompter_.ask(MsgKind::Warning,
                              "Numbers up to " + std::to_string(now->Next - 1) +
                                  " may already have been given from this counter file.\r"
                                  "Starting again at " +
                                  std::to_string(scheme.Next) +
                                  " can give a chip a number another chip already has.\r\r"
                                  "Save anyway?",
                              MsgButtons::YesNo) != MsgAnswer::Yes)
                return false;
        }
    }
    if (auto error = counter.Store(scheme)) {
        ShowMessage(prompter_, MsgKind::Error, *error);
        return false;
    }
    return true;
}

} // namespace bw::gui
