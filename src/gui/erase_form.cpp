#include "gui/erase_form.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bw::gui {

namespace {
constexpr int kEraseHelpContext = 3;
}

EraseForm::EraseForm(QWidget* parent, std::function<void(int, QWidget*)> help)
    : QDialog(parent), echeck_(new QRadioButton(QStringLiteral("Erase Check"), this)),
      echip_(new QRadioButton(QStringLiteral("Erase Chip"), this)) {
    setObjectName(QStringLiteral("EraseFm"));
    setWindowTitle(QStringLiteral("Erase"));
    echeck_->setObjectName(QStringLiteral("Echeck"));
    echip_->setObjectName(QStringLiteral("Echip"));
    echeck_->setChecked(true);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("HelpBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this, help = std::move(help)] { help(kEraseHelpContext, this); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(echeck_);
    layout->addWidget(echip_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<EraseChoice> EraseForm::Ask() {
    echeck_->setChecked(true);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return echip_->isChecked() ? EraseChoice::EraseChip : EraseChoice::EraseCheck;
}

} // namespace bw::gui
