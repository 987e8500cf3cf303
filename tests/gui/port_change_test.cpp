// The serial port through the real window: changing the port in the port dialog connects to the
// board there, turning the port off says so, and a port that does not open says which port it
// is, where it leads and why, in one box.

#include <QAction>
#include <QLabel>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "gui_fixture.h"

using namespace bw;
using namespace bw::test;

class PortChangeTest : public QObject {
    Q_OBJECT
  private slots:
    void portDialogConnectsToTheBoardThere();
    void turningThePortOffAndOn();
    void portThatDoesNotOpenIsNamedInOneBox();
    void portsConfThatCannotBeReadIsSaidFirst();
};

// Port 2 is another stand-in board. Its line lets it run as soon as the port is open, so it
// announces itself while the program waits after the port change: that announcement is heard.
void PortChangeTest::portDialogConnectsToTheBoardThere() {
    GuiRig rig;
    WriteText(rig.dir + "ports.conf", "1 = sim\n2 = sim\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    QCOMPARE(rig.Model().StatusText(), std::string("Birch-A board connected"));
    rig.prompter.asked.clear();
    rig.linkDialogs.portAnswer = 2;
    rig.Window().Action("Port1")->trigger();
    QCOMPARE(rig.linkDialogs.portDialogs, 1);
    QVERIFY(rig.Model().CommandsLocked());
    QVERIFY(rig.WaitIdle());
    QVERIFY2(rig.prompter.asked.empty(), rig.prompter.transcript().c_str());
    QCOMPARE(rig.Find<QLabel>("ComLabel")->text(), QString("COM 2"));
    QCOMPARE(rig.Find<QLabel>("StatusLabel")->text(), QString("Birch-A board connected"));
    QVERIFY(!rig.Model().Timer1Enabled());
    QCOMPARE(rig.Model().PortNumber(), 2);
}

// Off: the status line no longer speaks of a connected board, and the port label, greyed,
// can still be read. On again: the board is there once more.
void PortChangeTest::turningThePortOffAndOn() {
    GuiRig rig;
    rig.Start();
    QVERIFY(rig.WaitIdle());
    auto* status = rig.Find<QLabel>("StatusLabel");
    auto* port = rig.Find<QLabel>("ComLabel");
    QCOMPARE(status->text(), QString("Birch-A board connected"));
    rig.Window().Action("SerialOff1")->trigger();
    QVERIFY(!status->text().contains("connected"));
    QCOMPARE(status->text(), QString("Serial port off"));
    QVERIFY(!port->isEnabled());
    QCOMPARE(port->text(), QString("COM 1"));
    // The text as drawn on the panel (a translucent colour blended over it) stands apart.
    const QColor text = port->palette().color(QPalette::Disabled, port->foregroundRole());
    const QColor ground = port->palette().color(QPalette::Disabled, port->backgroundRole());
    const double drawn = text.alphaF() * text.lightness() + (1 - text.alphaF()) * ground.lightness();
    QVERIFY2(std::abs(drawn - ground.lightness()) >= 64,
             qPrintable(text.name(QColor::HexArgb) + " on " + ground.name()));

    rig.Window().Action("SerialOff1")->trigger();
    QVERIFY(rig.WaitIdle());
    QCOMPARE(status->text(), QString("Birch-A board connected"));
    QVERIFY(port->isEnabled());
    QVERIFY2(rig.prompter.asked.empty(), rig.prompter.transcript().c_str());
}

// Port 3 leads to a device that is not there: one box, with the number, the device and the
// system's reason; no port is open afterwards.
void PortChangeTest::portThatDoesNotOpenIsNamedInOneBox() {
    GuiRig rig;
    const std::string missing = rig.dir + "no-such-tty";
    WriteText(rig.dir + "ports.conf", "1 = sim\n3 = " + missing + "\n");
    rig.Start();
    QVERIFY(rig.WaitIdle());
    rig.prompter.asked.clear();
    rig.linkDialogs.portAnswer = 3;
    rig.Window().Action("Port1")->trigger();
    QVERIFY(rig.WaitIdle());
    const std::vector<std::string> expected{
        "There appears to be a problem accessing the COM Port\r\rCOM 3 is " + missing +
        ": No such file or directory"};
    QVERIFY2(rig.prompter.texts() == expected, rig.prompter.transcript().c_str());
    QCOMPARE(rig.prompter.asked[0].kind, MsgKind::Error);
    QCOMPARE(rig.Find<QLabel>("ComLabel")->text(), QString("COM x"));
}

// A ports.conf that leads to an endless device or a pipe is refused, not read: the first box of
// the start-up names the file and the reason, and the window goes on with the ports numbered as
// without it.
void PortChangeTest::portsConfThatCannotBeReadIsSaidFirst() {
    struct Case {
        const char* what;
        std::function<bool(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"symlink to /dev/zero",
         [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         "not a regular file"},
        {"named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        GuiRig rig;
        const std::string conf = rig.dir + "ports.conf";
        QVERIFY(::unlink(conf.c_str()) == 0);
        QVERIFY2(c.make(conf), c.what);
        rig.Start();
        QVERIFY(rig.WaitIdle());
        QVERIFY2(!rig.prompter.asked.empty(), c.what);
        const auto& first = rig.prompter.asked.front();
        QCOMPARE(first.kind, MsgKind::Warning);
        QVERIFY2(first.text.find("ports.conf") != std::string::npos, first.text.c_str());
        QVERIFY2(first.text.find(c.reason) != std::string::npos, first.text.c_str());
        QVERIFY2(first.text.find("Ports are numbered as without it.") != std::string::npos,
                 first.text.c_str());
    }
}

QTEST_MAIN(PortChangeTest)
#include "port_change_test.moc"
