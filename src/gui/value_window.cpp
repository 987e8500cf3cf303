/*
 * A fixed-size modal dialog that shows rows of names and values. The constructor builds a label
 * pair for every possible row once; Fill then only changes texts and visibility, so one window
 * serves contents of different lengths. Show fills first and then blocks in exec until the dialog
 * closes.
 */
#include "gui/value_window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace bw::gui {

namespace {
constexpr int kHelpContext = 7;
// Top edge of each row in pixels. The last row ends at 105 + 15 = 120, just above the frame at
// 124. If kMaxFuseWords grows, add entries here, or the extra rows get a top of 0.
constexpr std::array<int, kMaxFuseWords> kRowTops{8, 24, 41, 57, 73, 89, 105};
} // namespace

ValueWindow::ValueWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("FuseValFm");
    setWindowTitle("Fuse Value(s)");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(210, 164);

    const FuseValueWindow start;
    for (int i = 0; i < kMaxFuseWords; ++i) {
        auto* name =
            new QLabel(QString::fromStdString(start.Labels[static_cast<std::size_t>(i)]), this);
        name->setObjectName(QString("Label%1").arg(i + 1));
        name->setGeometry(61, kRowTops[static_cast<std::size_t>(i)], 60, 15);
        auto* value = new QLabel(this);
        value->setObjectName(QString("FuseLabel%1").arg(i + 1));
        value->setGeometry(125, kRowTops[static_cast<std::size_t>(i)], 60, 15);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        names_[static_cast<std::size_t>(i)] = name;
        values_[static_cast<std::size_t>(i)] = value;
    }

    // Created before the buttons, so it lies beneath them and doesn't take their clicks.
    auto* bevel = new QFrame(this);
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(6, 124, 198, 36);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButt");
    ok->setGeometry(16, 130, 75, 25);
    ok->setDefault(true);
    auto* help = new QPushButton("Help", this);
    help->setObjectName("HelpButt");
    help->setGeometry(120, 130, 75, 25);
    // Keeps Help from becoming the default button when it has the focus, so Enter stays with OK.
    help->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
}

void ValueWindow::Fill(const FuseValueWindow& content) {
    setWindowTitle(QString::fromStdString(content.Caption));
    for (int i = 0; i < kMaxFuseWords; ++i) {
        const auto k = static_cast<std::size_t>(i);
        names_[k]->setText(QString::fromStdString(content.Labels[k]));
        values_[k]->setText(QString::fromStdString(content.Values[k]));
        // With VisibleRows at 2, rows 0 and 1 show and the others are hidden, though their texts
        // are still set.
        names_[k]->setVisible(i < content.VisibleRows);
        values_[k]->setVisible(i < content.VisibleRows);
    }
}

void ValueWindow::Show(const FuseValueWindow& content) {
    Fill(content);
    exec();
}

} // namespace bw::gui
