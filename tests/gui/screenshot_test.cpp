// The README's picture of the main window, made from the real window: the demo chip selected,
// the demo file loaded, the board connected. Written to the build tree on every run; with
// BW_UPDATE_SCREENSHOTS=1 also to docs/ in the source tree, where the README takes it from.

#include <QComboBox>
#include <QDir>
#include <QPixmap>
#include <QTest>

#include "gui_fixture.h"

using namespace bw;
using namespace bw::test;

class ScreenshotTest : public QObject {
    Q_OBJECT
  private slots:
    void mainWindow();
};

void ScreenshotTest::mainWindow() {
    GuiRig rig;
    rig.Start();
    QVERIFY(rig.WaitIdle());
    emit rig.Find<QComboBox>("ChipSelect")->activated(rig.ChipIndex("16F84A"));
    rig.files.openAnswer = std::string(BW_SOURCE_DIR) + "/examples/demo/blink_16f84a.hex";
    rig.Window().Action("Open1")->trigger();
    QVERIFY(!rig.Model().Memory().DisplayLines.empty());
    QVERIFY(QTest::qWaitForWindowExposed(&rig.Window()));

    const QPixmap shot = rig.Window().grab();
    QVERIFY(!shot.isNull());
    QVERIFY(QDir().mkpath(QStringLiteral(BW_BIN_DIR "/../screenshots")));
    QVERIFY(shot.save(QStringLiteral(BW_BIN_DIR "/../screenshots/main-window.png")));
    if (qEnvironmentVariable("BW_UPDATE_SCREENSHOTS") == QLatin1String("1"))
        QVERIFY(shot.save(QStringLiteral(BW_SOURCE_DIR "/docs/main-window.png")));
}

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
