// burnwell-cli: the headless front end. It parses the command line, resolves the program
// directory and hands over to one command; the commands call the app model and print its results.

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/program_dir.h"
#include "cli/cli_options.h"
#include "cli/commands.h"

int main(int argc, char** argv) {
    using namespace bw::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    std::string error;
    if (!ParseCliOptions(args, options, &error)) {
        std::cerr << "burnwell-cli: " << error << "\n\n";
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    if (options.command == "help") {
        PrintUsage(std::cout);
        return kExitOk;
    }
    const Command* command = FindCommand(options.command);
    if (!command) {
        std::cerr << "burnwell-cli: unknown command " << options.command << "\n\n";
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // The device commands run the program's event loop; the others do not need it, but one
    // application object for all keeps main simple.
    QCoreApplication app(argc, argv);
    CliPrompter prompter(options.answers, std::cerr);
    const std::string dir =
        options.dir.empty() ? bw::ExecutableDirectory() : bw::WithTrailingSlash(options.dir);
    // An explicit --dir is used as it is; otherwise beside the executable, or the user's
    // configuration directory for an installed program or a read-only directory.
    const bw::ProgramPaths paths =
        options.dir.empty() ? bw::SystemProgramPaths(dir) : bw::ProgramPaths{dir, dir};
    CliContext ctx{options, dir, paths, prompter, std::cout, std::cerr};
    return command->run(ctx);
}
