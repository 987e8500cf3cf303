// burnwell: the desktop program.

#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/program_dir.h"
#include "common/version.h"
#include "gui/desktop_app.h"

int main(int argc, char** argv) {
    // Answered before any window system is needed, so it works on a text console too.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("burnwell %s\n", bw::kProgramVersion);
        return 0;
    }
    QApplication app(argc, argv);
    // No display name: Qt would add it to every title, and the main window's names us already.
    QApplication::setApplicationName(QString::fromLatin1(bw::gui::kApplicationName));
    // The fly window hides the main window; only the main window's close ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    bw::gui::DesktopOptions options;
    options.paths = bw::SystemProgramPaths(bw::ExecutableDirectory());
    for (int i = 1; i < argc; ++i)
        options.arguments.emplace_back(argv[i]);
    bw::gui::DesktopApp desktop(std::move(options));
    desktop.Window().show();
    const int status = app.exec();
    return status != 0 ? status : desktop.Window().ExitStatus();
}
