#include "gui/fuse_editor_window.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "app/proj_model.h"
#include "gui/hex_edit_validator.h"

namespace bw::gui {

namespace {

constexpr int kHelpContext = 5;
constexpr int kRows = 17;

// Component names as the option lists' tags find them.
QString TitleName(int n) {
    if (n <= 30) return QString("CBLabel%1").arg(n);
    if (n == 31) return "BClabel31";
    return QString("CBlabel%1").arg(n);
}

// Top of the selector of row r (0..16) in the left or right column.
int SelectorTop(int row, bool right) {
    if (row < 15) return 6 + 23 * row;
    return (row == 15 ? 353 : 375) - (right ? 1 : 0);
}

// Titles are right-aligned in a fixed width; a long one gets a smaller font rather than losing
// its beginning.
void SetTitle(QLabel* title, const QString& text) {
    QFont font = title->parentWidget()->font();
    const int width = title->width() - 2;
    while (QFontMetrics(font).horizontalAdvance(text) > width && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    title->setFont(font);
    title->setText(text);
}

// A small chip drawn in each corner of the panel; decoration only.
QLabel* CornerChip(QWidget* parent, int x, int y) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::darkGray);
    for (int i = 0; i < 3; ++i) {
        p.drawLine(1, 4 + 4 * i, 14, 4 + 4 * i);
    }
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawRect(4, 2, 8, 12);
    p.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setGeometry(x, y, 16, 16);
    return label;
}

} // namespace

FuseEditorWindow::FuseEditorWindow(ProjModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName("FuseEditFM");
    setWindowTitle("FUSE Edit");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(602, 453);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette silver = panel->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    panel->setPalette(silver);
    panel->setGeometry(0, 0, 602, 453);
    CornerChip(panel, 4, 4);
    CornerChip(panel, 582, 4);
    CornerChip(panel, 4, 433);
    CornerChip(panel, 582, 433);

    for (int n = 1; n <= kMaxLists; ++n) {
        const int row = (n - 1) / 2;
        const bool right = n % 2 == 0;
        const int top = SelectorTop(row, right);
        auto* title = new QLabel(panel);
        title->setObjectName(TitleName(n));
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        title->setGeometry(right ? 298 : 18, top + 4 - 2, 144, 17);
        auto* selector = new QComboBox(panel);
        selector->setObjectName(QString("CB%1").arg(n));
        selector->setEditable(false);
        selector->setGeometry(right ? 446 : 166, top, 130, 21);
        selector->hide();
        title->setBuddy(selector);
        titles_[static_cast<std::size_t>(n)] = title;
        selectors_[static_cast<std::size_t>(n)] = selector;
        connect(selector, &QComboBox::activated, this,
                [this, n](int index) { model_.SelectFuseOption(n, index); });
    }
    static_assert(kMaxLists == 2 * kRows);

    idLabel_ = new QLabel("ID", panel);
    idLabel_->setObjectName("IDLabel");
    idLabel_->setGeometry(44, 427, 24, 17);
    idEdit_ = new QLineEdit(panel);
    idEdit_->setObjectName("IDedit");
    idEdit_->setAccessibleName("ID");
    idEdit_->setGeometry(70, 423, 65, 21);
    idEdit_->setValidator(new HexEditValidator(HexEditValidator::kHexDigits, 8, idEdit_));
    idLabel_->setBuddy(idEdit_);
    connect(idEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.FuseEdit().IDedit = text.toStdString(); });

    struct Button {
        const char* name;
        const char* caption;
        int x;
    };
    for (const Button& b : {Button{"OKButt", "OK", 237}, Button{"CancelButt", "Cancel", 325},
                            Button{"DefButt", "Default", 413}, Button{"HelpButt", "Help", 501}}) {
        auto* button = new QPushButton(b.caption, panel);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 422, 75, 25);
        button->setAutoDefault(false);
        if (QString(b.name) == "OKButt") {
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, &QDialog::accept);
        } else if (QString(b.name) == "CancelButt") {
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        } else if (QString(b.name) == "DefButt") {
            connect(button, &QPushButton::clicked, this, [this] {
                model_.FuseDefButtClick();
                Refresh();
            });
        } else {
            connect(button, &QPushButton::clicked, this,
                    [this] { emit helpRequested(kHelpContext); });
        }
    }
}

int FuseEditorWindow::exec() {
    Refresh();
    return QDialog::exec();
}

void FuseEditorWindow::Refresh() {
    const FuseOptionLists& lists = model_.Chips().FuseLists();
    for (int n = 1; n <= kMaxLists; ++n) {
        const OptionList& list = lists[n];
        QComboBox* selector = selectors_[static_cast<std::size_t>(n)];
        QLabel* title = titles_[static_cast<std::size_t>(n)];
        SetTitle(title, QString::fromStdString(list.title));
        QStringList names;
        for (const FuseOption& option : list.options)
            names << QString::fromStdString(option.name);
        selector->clear();
        selector->addItems(names);
        selector->setCurrentIndex(list.selected);
        selector->setVisible(list.visible);
    }
    const int length = model_.Chips().IDeditMaxLength();
    idEdit_->setMaxLength(length);
    idEdit_->setText(QString::fromStdString(model_.FuseEdit().IDedit));
    idLabel_->setVisible(model_.Chips().IDeditVisible());
    idEdit_->setVisible(model_.Chips().IDeditVisible());
}

} // namespace bw::gui
