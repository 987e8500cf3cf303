#include "gui/erase_form.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/dialog_buttons.h"

namespace bw::gui {

namespace {
constexpr int kEraseHelpContext = 3;
}

EraseForm::EraseForm(QWidget* parent, HelpOpener help)
    : QDialog(parent), echeck_(new QRadioButton(QStringLiteral("Erase Check"), this)),
      echip_(new QRadioButton(QStringLiteral("Erase Chip"), this)) {
    setObjectName(QStringLiteral("EraseFm"));
    setWindowTitle(QStringLiteral("Erase"));
    echeck_->setObjectName(QStringLiteral("Echeck"));
    echip_->setObjectName(QStringLiteral("Echip"));
    echeck_->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(echeck_);
    layout->addWidget(echip_);
    layout->addWidget(OkCancelHelpButtons(this, kEraseHelpContext, std::move(help)));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<EraseChoice> EraseForm::Ask() {
    echeck_->setChecked(true);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return echip_->isChecked() ? EraseChoice::EraseChip : EraseChoice::EraseCheck;
}

} // namespace bw::gui
