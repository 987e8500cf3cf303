// Timings of the desktop program, against the goals of a window that never feels slow:
//   start to first paint of the main window        goal < 300 ms
//   code view repaint of a 32K-word chip, scrolled  goal < 8 ms a frame (120 frames a second)
//   longest event-loop gap while a programming run goes on at 19200 baud (the stand-in board
//   paced at the real line rate, over RFC 2217)    goal < 16 ms
// Without a display the offscreen platform is used.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "app/windows/code_view.h"
#include "bench/bench_prompter.h"
#include "chipdb/chip_record.h"
#include "codemem/code_lines.h"
#include "gui/code_image.h"
#include "gui/desktop_app.h"
#include "support/no_dialogs.h"

using namespace bw;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct PaintWatch : QObject {
    Clock::time_point painted{};
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && painted == Clock::time_point{})
            painted = Clock::now();
        return false;
    }
};

std::string ProgramDir(const QTemporaryDir& temp, const std::string& portsConf) {
    const std::string dir = temp.path().toStdString() + "/";
    std::filesystem::copy_file(std::string(BW_BIN_DIR) + "/chipinfo.cid", dir + "chipinfo.cid");
    std::ofstream(dir + "ports.conf") << portsConf;
    return dir;
}

void StartToFirstPaint(Clock::time_point processStart) {
    QTemporaryDir temp;
    bench::BenchPrompter prompter{false};
    test::NoDialogs dialogs;
    gui::DesktopOptions options;
    options.paths = ProgramPaths{ProgramDir(temp, "1 = sim\n"), ""};
    options.paths.WriteDir = options.paths.ReadDir;
    options.prompter = &prompter;
    options.fileDialogs = &dialogs;
    options.linkDialogs = &dialogs;
    gui::DesktopApp app(std::move(options));
    PaintWatch watch;
    app.Window().installEventFilter(&watch);
    app.Window().show();
    while (watch.painted == Clock::time_point{})
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("start to first paint: %.1f ms (goal < 300 ms)\n",
                Ms(watch.painted - processStart));
}

// Repaints the view at each of about 600 scroll positions through the whole memory.
void TimeRepaints(gui::CodeImage& view, CodeMemory& memory, const char* where) {
    SetCodeViewRows(memory, view.Rows());
    std::vector<double> frames;
    const int step = std::max(1, memory.Scroll.Max / 600);
    for (int position = 0; position <= memory.Scroll.Max; position += step) {
        memory.Scroll.Position = position;
        const auto start = Clock::now();
        // What the window repaints on a scroll: the part the drawing reaches.
        view.repaint(view.DrawnRect());
        frames.push_back(Ms(Clock::now() - start));
    }
    std::sort(frames.begin(), frames.end());
    const double mean = std::accumulate(frames.begin(), frames.end(), 0.0) / frames.size();
    std::printf("code view repaint %s (%dx%d px, %d rows), %zu display lines, %zu frames: mean "
                "%.3f ms, 99th %.3f ms, worst %.3f ms (goal < 8 ms)\n",
                where, view.width(), view.height(), memory.Scroll.Rows, memory.DisplayLines.size(),
                frames.size(), mean, frames[frames.size() * 99 / 100], frames.back());
}

void CodeViewRepaint() {
    ChipRecord chip;
    chip.Name = "18F4620";
    chip.ROMsize = 32768;
    chip.EEPROMsize = 1024;
    chip.WordMask = 0xFFFF;
    CodeMemory memory;
    memory.ROM.resize(32768);
    for (std::size_t i = 0; i < memory.ROM.size(); ++i)
        memory.ROM[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    memory.EEPROM.assign(1024, 0x5A);
    CreateCodeData(memory, chip);
    {
        gui::CodeImage view;
        view.setMemory(&memory);
        view.resize(view.sizeHint());
        view.show();
        QApplication::processEvents();
        TimeRepaints(view, memory, "at the default size");
    }
    // The main window maximised: the code view as large as the screen lets it be.
    gui::MainWindow window;
    window.showMaximized();
    for (int i = 0; i < 20 && !window.isMaximized(); ++i)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    QApplication::processEvents();
    auto* view = window.findChild<gui::CodeImage*>();
    view->setMemory(&memory);
    const QSize screen = window.screen()->size();
    const std::string where =
        "maximised on " + std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    TimeRepaints(*view, memory, where.c_str());
}

void GapsDuringPacedProgramming() {
    QTemporaryDir temp;
    const std::string bin = BW_BIN_DIR;
    QProcess board;
    board.start(QString::fromStdString(bin + "/burnwell-boardsim"),
                {"--port", "0", "--type", "1", "--pace", "--chipinfo",
                 QString::fromStdString(bin + "/chipinfo.cid"), "--chip", "16F84A"});
    QString address;
    const QRegularExpression listening(QStringLiteral("rfc2217://[0-9.:]+"));
    for (int i = 0; i < 100 && address.isEmpty(); ++i) {
        board.waitForReadyRead(100);
        address = listening.match(QString::fromUtf8(board.readAllStandardOutput())).captured(0);
    }
    if (address.isEmpty()) {
        std::printf("event-loop gaps: the stand-in board did not start\n");
        return;
    }
    bench::BenchPrompter prompter{false};
    test::NoDialogs dialogs;
    dialogs.openAnswer = std::string(BW_SOURCE_DIR) + "/examples/demo/blink_16f84a.hex";
    gui::DesktopOptions options;
    const std::string dir = ProgramDir(temp, "1 = " + address.toStdString() + "\n");
    options.paths = ProgramPaths{dir, dir};
    options.prompter = &prompter;
    options.fileDialogs = &dialogs;
    options.linkDialogs = &dialogs;
    gui::DesktopApp app(std::move(options));
    app.Window().show();
    const auto waitUntil = [](const std::function<bool()>& done, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (!done() && Clock::now() < end)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    };
    ProjModel& model = app.Model();
    if (!waitUntil([&] { return app.Window().StartupDone() && !model.Link().CommandsLocked(); },
                   20)) {
        std::printf("event-loop gaps: the board did not answer the reset\n");
        return;
    }
    const auto& chips = model.Chips().ChipSelectItems();
    const int index =
        static_cast<int>(std::find(chips.begin(), chips.end(), "16F84A") - chips.begin());
    app.Session().Run([&] { model.ChipSelectChange(index); });
    app.Session().Run([&] { model.LoadButtClick(); });

    // A 1 ms timer: the longest time between two of its ticks is the longest stall.
    double worst = 0;
    Clock::time_point last = Clock::now();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        worst = std::max(worst, Ms(now - last));
        last = now;
    });
    bool finished = false;
    LinkOutcome outcome = LinkOutcome::Success;
    QObject::connect(&app.Signals(), &gui::ModelSignals::finished,
                     [&](LinkOperation op, LinkOutcome result) {
                         if (op != LinkOperation::Program) return;
                         finished = true;
                         outcome = result;
                     });
    const auto start = Clock::now();
    last = start;
    tick.start(1);
    app.Session().Run([&] { model.ProgButtClick(); });
    waitUntil([&] { return finished; }, 120);
    tick.stop();
    // A run that ended early measured no programming: say so rather than print a fine figure.
    const bool programmed = finished && outcome == LinkOutcome::Success;
    std::printf("event-loop gaps while programming the 16F84A at 19200 baud (%.1f s): longest "
                "%.1f ms (goal < 16 ms)%s%s\n",
                Ms(Clock::now() - start) / 1000, worst,
                !finished     ? " -- the run did not finish"
                : !programmed ? " -- the run did not program the chip: "
                              : "",
                finished && !programmed ? prompter.last.c_str() : "");
    app.Session().Close();
    board.terminate();
    board.waitForFinished(2000);
}

} // namespace

int main(int argc, char** argv) {
    const auto processStart = Clock::now();
    // Without a display: the offscreen platform, with a 2560x1440 screen to maximise on.
    QTemporaryDir config;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        const std::string file = config.path().toStdString() + "/screen.json";
        std::ofstream(file) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, )"
                               R"("width": 2560, "height": 1440, "logicalDpi": 96, "dpr": 1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).c_str(), 0);
    }
    QApplication app(argc, argv);
    StartToFirstPaint(processStart);
    CodeViewRepaint();
    GapsDuringPacedProgramming();
    return 0;
}
