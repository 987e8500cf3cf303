#include "gui/oscal_window.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/hex_edit_validator.h"
#include "gui/palette_colours.h"

namespace bw::gui {

namespace {
constexpr int kHelpContext = 6;
} // namespace

OscalWindow::OscalWindow(OscalDialog& dialog, Prompter& prompter, std::function<void()> readChip,
                         QWidget* parent)
    : QDialog(parent), dialog_(dialog), prompter_(prompter), readChip_(std::move(readChip)) {
    setObjectName("OscCalFm");
    setWindowTitle("OSCAL");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(292, 124);

    panel_ = new QFrame(this);
    panel_->setObjectName("Panel1");
    panel_->setFrameShape(QFrame::Panel);
    panel_->setFrameShadow(QFrame::Raised);
    panel_->setGeometry(6, 6, 196, 112);

    auto* oscLabel = new QLabel("OSCAL Value", panel_);
    oscLabel->setObjectName("Label1");
    oscLabel->setGeometry(10, 12, 80, 17);
    retlwLab_ = new QLabel(panel_);
    retlwLab_->setObjectName("RetlwLab");
    retlwLab_->setGeometry(96, 12, 22, 17);
    PaintLabelRed(*retlwLab_);
    QFont bold = retlwLab_->font();
    bold.setBold(true);
    retlwLab_->setFont(bold);
    oscEdit_ = new QLineEdit(panel_);
    oscEdit_->setObjectName("OscEdit");
    oscEdit_->setAccessibleName("OSCAL Value");
    oscEdit_->setGeometry(120, 10, 34, 21);
    oscEdit_->setMaxLength(kOscEditMaxLength);
    oscEdit_->setValidator(
        new HexEditValidator(HexEditValidator::kHexDigits, kOscEditMaxLength, oscEdit_));
    oscLabel->setBuddy(oscEdit_);

    bandGapLabel_ = new QLabel("Bandgap", panel_);
    bandGapLabel_->setObjectName("BandGapLabel");
    bandGapLabel_->setGeometry(10, 42, 80, 17);
    bgEdit_ = new QLineEdit(panel_);
    bgEdit_->setObjectName("BGedit");
    bgEdit_->setAccessibleName("Bandgap");
    bgEdit_->setGeometry(120, 40, 34, 21);
    bgEdit_->setMaxLength(kBGeditMaxLength);
    bgEdit_->setValidator(
        new HexEditValidator(HexEditValidator::kBinaryDigits, kBGeditMaxLength, bgEdit_));
    bandGapLabel_->setBuddy(bgEdit_);

    auto* read = new QPushButton("&Read", panel_);
    read->setObjectName("ReadButt");
    read->setGeometry(8, 78, 56, 25);
    read->setAutoDefault(false);
    auto* ok = new QPushButton("OK", panel_);
    ok->setObjectName("OKButt");
    ok->setGeometry(70, 78, 56, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", panel_);
    cancel->setObjectName("CancelButt");
    cancel->setGeometry(132, 78, 56, 25);
    cancel->setAutoDefault(false);
    auto* help = new QPushButton("Help", this);
    help->setObjectName("HelpButt");
    help->setGeometry(210, 84, 75, 25);
    help->setAutoDefault(false);

    // A value kept in the calibration vault, for a chip whose calibration was lost.
    vaultButt_ = new QPushButton("&Vault...", this);
    vaultButt_->setObjectName("VaultButt");
    vaultButt_->setAccessibleName("Restore from the calibration vault");
    vaultButt_->setToolTip("Restore the OSCAL value from the calibration vault");
    vaultButt_->setGeometry(210, 54, 75, 25);
    vaultButt_->setAutoDefault(false);
    vaultButt_->setVisible(false);
    setTabOrder(cancel, vaultButt_);
    setTabOrder(vaultButt_, help);
    connect(vaultButt_, &QPushButton::clicked, this, [this] {
        if (vaultRestore_ && vaultRestore_()) Refresh();
    });

    connect(oscEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { dialog_.OscEdit = text.toStdString(); });
    connect(bgEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { dialog_.BGedit = text.toStdString(); });
    connect(read, &QPushButton::clicked, this, [this] {
        if (readChip_) readChip_();
        Refresh();
    });
    connect(ok, &QPushButton::clicked, this, &OscalWindow::OKbuttClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
}

int OscalWindow::exec() {
    Refresh();
    return QDialog::exec();
}

void OscalWindow::Refresh() {
    retlwLab_->setText(QString::fromStdString(dialog_.RetlwLab));
    if (oscEdit_->text().toStdString() != dialog_.OscEdit)
        oscEdit_->setText(QString::fromStdString(dialog_.OscEdit));
    if (bgEdit_->text().toStdString() != dialog_.BGedit)
        bgEdit_->setText(QString::fromStdString(dialog_.BGedit));
    bandGapLabel_->setVisible(dialog_.BandGapVisible);
    bgEdit_->setVisible(dialog_.BandGapVisible);
    panel_->setEnabled(dialog_.Panel1Enabled);
    vaultButt_->setEnabled(dialog_.Panel1Enabled);
}

void OscalWindow::SetVaultRestore(std::function<bool()> restore) {
    vaultRestore_ = std::move(restore);
    vaultButt_->setVisible(static_cast<bool>(vaultRestore_));
}

void OscalWindow::OKbuttClick() {
    switch (dialog_.OKbuttClick(prompter_)) {
    case DialogResult::StayOpen:
        return;
    case DialogResult::Ok:
        accept();
        return;
    case DialogResult::Cancel:
        reject();
        return;
    }
}

} // namespace bw::gui
