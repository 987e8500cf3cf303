// The port, erase and debug vector dialogs as the link opens them, and the help topics their
// Help buttons ask for.

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "gui/debug_form.h"
#include "gui/erase_form.h"
#include "gui/help_window.h"
#include "gui/port_form.h"
#include "gui/qt_link_dialogs.h"
#include "gui_test_support.h"

using namespace bw;
using namespace bw::gui;
using bw::test::Click;
using bw::test::ScriptedPrompter;
using bw::test::Unscripted;
using bw::test::WhenModal;

namespace {

// On the indicator: a layout may make the button wider than its text.
void ClickRadio(QRadioButton* radio) {
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
}

} // namespace

class LinkDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        owner_ = std::make_unique<QWidget>();
        prompter_ = ScriptedPrompter(Unscripted::Decline);
        helpAsked_.clear();
        dialogs_ = std::make_unique<QtLinkDialogs>(owner_.get(), prompter_,
                                                   [this](int context, QWidget* from) {
                                                       helpAsked_.push_back(context);
                                                       helpFrom_ = from;
                                                   });
    }
    void cleanup() {
        dialogs_.reset();
        owner_.reset();
    }

    // One digit only, typed or pasted; an empty edit is refused with the box and the dialog
    // stays; Cancel gives nothing.
    void portDialogTakesOneDigit() {
        PortForm& form = dialogs_->PortFm();
        QCOMPARE(form.windowTitle(), QStringLiteral("Serial Port Change"));
        WhenModal([&](QDialog& dialog) {
            QLineEdit* edit = form.PortEdit();
            QCOMPARE(edit->text(), QStringLiteral("3"));
            QCOMPARE(form.focusWidget(), edit);
            QTest::keyClicks(edit, QStringLiteral("x"));
            QCOMPARE(edit->text(), QStringLiteral("3"));
            edit->clear();
            edit->insert(QStringLiteral("a7")); // a paste of foreign text is refused whole
            QCOMPARE(edit->text(), QString());
            Click(dialog, "OKBtn");
            QVERIFY(dialog.isVisible());
            QCOMPARE(prompter_.last(), std::string("Invalid port value"));
            QCOMPARE(prompter_.asked.back().kind, MsgKind::Error);
            QTest::keyClicks(edit, QStringLiteral("72"));
            QCOMPARE(edit->text(), QStringLiteral("7"));
            QTest::keyClick(edit, Qt::Key_Return); // Enter presses OK
        });
        QCOMPARE(dialogs_->PortDialog("3"), std::optional<int>(7));

        WhenModal([&](QDialog& dialog) { Click(dialog, "CancelBtn"); });
        QCOMPARE(dialogs_->PortDialog(""), std::optional<int>());
        QCOMPARE(prompter_.asked.size(), std::size_t(1));
    }

    // Each opening starts at Erase Check, whatever was chosen the time before.
    void eraseDialogChoices() {
        EraseForm& form = dialogs_->EraseFm();
        QCOMPARE(form.windowTitle(), QStringLiteral("Erase"));
        WhenModal([&](QDialog& dialog) {
            QVERIFY(form.Echeck()->isChecked());
            ClickRadio(form.Echip());
            Click(dialog, "OKBtn");
        });
        QCOMPARE(dialogs_->EraseDialog(), std::optional<EraseChoice>(EraseChoice::EraseChip));

        WhenModal([&](QDialog& dialog) {
            QVERIFY(form.Echeck()->isChecked());
            Click(dialog, "HelpBtn");
            QVERIFY(dialog.isVisible());
            Click(dialog, "OKBtn");
        });
        QCOMPARE(dialogs_->EraseDialog(), std::optional<EraseChoice>(EraseChoice::EraseCheck));
        QCOMPARE(helpAsked_, std::vector<int>{3});
        QCOMPARE(helpFrom_, static_cast<QWidget*>(&form));

        WhenModal([&](QDialog& dialog) {
            ClickRadio(form.Echip());
            dialog.reject(); // the close box
        });
        QCOMPARE(dialogs_->EraseDialog(), std::optional<EraseChoice>());
    }

    // Upper case, hex digits only, four at most; the text comes back whichever button closed
    // the dialog.
    void debugDialogFiltersAndReturnsItsText() {
        DebugForm& form = dialogs_->DebugFm();
        QCOMPARE(form.windowTitle(), QStringLiteral("DEBUG Vector"));
        QCOMPARE(form.DbEdit()->text(), QStringLiteral("0000"));
        std::string text = "0000";
        WhenModal([&](QDialog& dialog) {
            QLineEdit* edit = form.DbEdit();
            edit->clear();
            QTest::keyClicks(edit, QStringLiteral("1g2ab3c"));
            QCOMPARE(edit->text(), QStringLiteral("12AB"));
            Click(dialog, "HelpBtn");
            Click(dialog, "CancelBtn");
        });
        QVERIFY(!dialogs_->DebugDialog(text));
        QCOMPARE(text, std::string("12AB"));
        QCOMPARE(helpAsked_, std::vector<int>{4});

        WhenModal([&](QDialog& dialog) {
            QCOMPARE(form.DbEdit()->text(), QStringLiteral("0200"));
            Click(dialog, "OKBtn");
        });
        text = "0200";
        QVERIFY(dialogs_->DebugDialog(text));
        QCOMPARE(text, std::string("0200"));
    }

    // The erase and debug vector dialogs share their button row: Enter in the dialog's control
    // presses OK, Esc is Cancel.
    void enterAcceptsAndEscapeCancelsTheHelpDialogs() {
        struct Case {
            const char* what;
            QWidget* control;
            std::function<bool()> ask; // true when the dialog was accepted
        };
        std::string text = "0200";
        const Case cases[] = {
            {"erase", dialogs_->EraseFm().Echip(),
             [this] { return dialogs_->EraseDialog().has_value(); }},
            {"debug vector", dialogs_->DebugFm().DbEdit(),
             [this, &text] { return dialogs_->DebugDialog(text); }},
        };
        for (const Case& c : cases) {
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
                WhenModal([&](QDialog&) { QTest::keyClick(c.control, key); });
                QVERIFY2(c.ask() == (key == Qt::Key_Return), c.what);
            }
        }
        QVERIFY(helpAsked_.empty());
    }

    // A Help button opens its topic beside the dialog, which stays usable; Contents afterwards
    // goes back to the owner window.
    void helpOpensTopicBesideTheAskingDialog() {
        HelpWindow help(owner_.get());
        QCOMPARE(HelpTopicUrl(5), QUrl(QStringLiteral("qrc:/help/fuse-editor.html")));
        QCOMPARE(HelpTopicUrl(0), QUrl(QStringLiteral("qrc:/help/index.html")));
        QCOMPARE(HelpTopicUrl(8), HelpTopicUrl(0));
        EraseForm& form = dialogs_->EraseFm();
        WhenModal([&](QDialog& dialog) {
            help.ShowTopic(5, &dialog);
            QVERIFY(help.isVisible());
            QCOMPARE(help.parentWidget(), static_cast<QWidget*>(&dialog));
            dialog.reject();
        });
        form.Ask();
        QCOMPARE(help.Source(), HelpTopicUrl(5));
        help.ShowContents();
        QCOMPARE(help.parentWidget(), owner_.get());
        QCOMPARE(help.Source(), HelpTopicUrl(0));
        QVERIFY(help.isVisible());
    }

    // Every page of the manual is in the program, and its links lead to pages that are.
    void helpPagesAreShippedAndLinked() {
        for (int context = 0; context <= 7; ++context) {
            QFile page(QStringLiteral(":") + HelpTopicUrl(context).path());
            QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        }
        const QStringList pages = QDir(QStringLiteral(":/help")).entryList();
        QVERIFY(pages.size() >= 14);
        const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
        for (const QString& name : pages) {
            QFile page(QStringLiteral(":/help/") + name);
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(page.readAll());
            for (const auto& m : link.globalMatch(text))
                QVERIFY2(pages.contains(m.captured(1)), qPrintable(name + " -> " + m.captured(1)));
        }
    }

  private:
    std::unique_ptr<QWidget> owner_;
    ScriptedPrompter prompter_{Unscripted::Decline};
    std::unique_ptr<QtLinkDialogs> dialogs_;
    std::vector<int> helpAsked_;
    QWidget* helpFrom_ = nullptr;
};

QTEST_MAIN(LinkDialogsTest)
#include "link_dialogs_test.moc"
