// The small program window on its own: shown in place of the main window, the progress
// mirrored, its buttons locked while the main window's commands are, auto program's waits.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "gui/fly_form.h"

using namespace bw;
using namespace bw::gui;

class FlyFormTest : public QObject {
    Q_OBJECT
  private slots:
    void flyWindowTakesThePlaceOfTheMainWindowUntilClosed() {
        QWidget main;
        main.show();
        FlyForm fly(&main);
        QVERIFY(fly.windowFlags().testFlag(Qt::Tool));
        QVERIFY(fly.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(fly.testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(fly.size(), QSize(160, 38));
        QCOMPARE(fly.windowTitle(), QStringLiteral("Burnwell V5"));
        QCOMPARE(fly.ProgButt()->text(), QStringLiteral("&Program"));
        QCOMPARE(fly.ProgButt()->toolTip(), QStringLiteral("Program chip"));
        QCOMPARE(fly.VerfButt()->text(), QStringLiteral("&Verify"));
        QCOMPARE(fly.VerfButt()->toolTip(), QStringLiteral("Verify chip"));

        fly.StatusLabel()->setText(QStringLiteral("stale"));
        fly.FlyWindow1Click();
        QVERIFY(fly.isVisible());
        QVERIFY(!main.isVisible());
        QVERIFY(fly.StatusLabel()->text().isEmpty());
        QVERIFY(fly.ProgButt()->isVisible() && fly.VerfButt()->isVisible());

        QSignalSpy program(&fly, &FlyForm::programClicked);
        QSignalSpy verify(&fly, &FlyForm::verifyClicked);
        QTest::mouseClick(fly.ProgButt(), Qt::LeftButton);
        QTest::mouseClick(fly.VerfButt(), Qt::LeftButton);
        QCOMPARE(program.count(), 1);
        QCOMPARE(verify.count(), 1);

        fly.close();
        QVERIFY(main.isVisible());
        QVERIFY(!fly.isVisible());
    }

    // The bar follows the link's figures; the buttons are disabled while the main window's
    // commands are locked, so a click cannot start a second exchange over a running one.
    void mirrorsProgressAndFollowsTheLock() {
        QWidget main;
        FlyForm fly(&main);
        fly.FlyWindow1Click();
        LinkScreen screen;
        screen.FlyCaption = "Kestrel Cedar";
        screen.FlyProgressBar = {1024, 300};
        fly.ShowScreen(screen, true);
        QCOMPARE(fly.windowTitle(), QStringLiteral("Kestrel Cedar"));
        QCOMPARE(fly.ProgressBar1()->maximum(), 1024);
        QCOMPARE(fly.ProgressBar1()->value(), 300);
        QVERIFY(!fly.ProgButt()->isEnabled());
        QVERIFY(!fly.VerfButt()->isEnabled());
        QSignalSpy program(&fly, &FlyForm::programClicked);
        QTest::mouseClick(fly.ProgButt(), Qt::LeftButton);
        QCOMPARE(program.count(), 0);

        screen.FlyProgressBar = {1024, 0};
        fly.ShowScreen(screen, false);
        QVERIFY(fly.ProgButt()->isEnabled() && fly.VerfButt()->isEnabled());
        QCOMPARE(fly.ProgressBar1()->value(), 0);
        QVERIFY(fly.isVisible()); // the link did not ask to hide it
    }

    // Auto program shows the window beside the main window with its wait text instead of the
    // buttons, and hides it again when the loop ends.
    void autoProgramShowsItsWaitsHere() {
        QWidget main;
        main.show();
        FlyForm fly(&main);
        LinkScreen screen;
        screen.FlyShown = true;
        screen.FlyButtonsVisible = false;
        screen.FlyStatus = "Waiting for chip insertion...";
        fly.ShowScreen(screen, true);
        QVERIFY(fly.isVisible());
        QVERIFY(main.isVisible());
        QVERIFY(!fly.ProgButt()->isVisible() && !fly.VerfButt()->isVisible());
        QCOMPARE(fly.StatusLabel()->text(), QStringLiteral("Waiting for chip insertion..."));

        screen.FlyShown = false;
        screen.FlyButtonsVisible = true;
        screen.FlyStatus.clear();
        fly.ShowScreen(screen, false);
        QVERIFY(!fly.isVisible());
        QVERIFY(main.isVisible());
        fly.FlyWindow1Click();
        QVERIFY(fly.ProgButt()->isVisible() && fly.VerfButt()->isVisible());
        QVERIFY(fly.StatusLabel()->text().isEmpty());
    }
};

QTEST_MAIN(FlyFormTest)
#include "fly_form_test.moc"
