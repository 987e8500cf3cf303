#include "gui/debug_form.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "gui/dialog_buttons.h"
#include "gui/hex_validator.h"

namespace bw::gui {

namespace {
constexpr int kDebugHelpContext = 4;
}

DebugForm::DebugForm(QWidget* parent, HelpOpener help)
    : QDialog(parent), edit_(new QLineEdit(QStringLiteral("0000"), this)) {
    setObjectName(QStringLiteral("DebugFm"));
    setWindowTitle(QStringLiteral("DEBUG Vector"));
    auto* label = new QLabel(QStringLiteral("GOTO 0x"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("DbEdit"));
    edit_->setAccessibleName(QStringLiteral("Debug vector address"));
    edit_->setMaxLength(4);
    // Other keys are dropped silently; lower-case digits come out upper case.
    edit_->setValidator(new HexValidator(edit_));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(OkCancelHelpButtons(this, kDebugHelpContext, std::move(help)));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool DebugForm::Ask(std::string& text) {
    edit_->setText(QString::fromStdString(text));
    const bool ok = exec() == QDialog::Accepted;
    text = edit_->text().toStdString();
    return ok;
}

void DebugForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_->setFocus();
}

} // namespace bw::gui
