#include "gui/port_form.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/prompter.h"

namespace bw::gui {

PortForm::PortForm(QWidget* parent, Prompter& prompter)
    : QDialog(parent), prompter_(prompter), edit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PortFm"));
    setWindowTitle(QStringLiteral("Serial Port Change"));
    auto* label = new QLabel(QStringLiteral("Enter Port Value"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(edit_);

    edit_->setObjectName(QStringLiteral("PortEdit"));
    edit_->setAccessibleName(QStringLiteral("Port number"));
    edit_->setMaxLength(1);
    // Typing and pasting alike: one digit or nothing. A refused key beeps.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), edit_));
    connect(edit_, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PortForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PortForm::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<int> PortForm::Ask(const QString& current) {
    edit_->setText(current);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return edit_->text().toInt();
}

void PortForm::accept() {
    if (edit_->text().isEmpty()) {
        ShowMessage(prompter_, MsgKind::Error, "Invalid port value");
        edit_->setFocus();
        return;
    }
    QDialog::accept();
}

void PortForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_->setFocus();
    edit_->selectAll();
}

} // namespace bw::gui
