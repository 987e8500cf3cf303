// burnwell-cli: the headless front end. It parses the command line, resolves the program
// directory and hands over to one command; the commands call the app model and print its results.

#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/program_dir.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "common/version.h"

int main(int argc, char** argv) {
    using namespace bw::cli;
    const std::vector<std::string> args(argv + 1, argv + argc);
    CliOptions options;
    const ParseResult parsed = ParseCliOptions(args, options);
    switch (parsed.kind) {
    case ParseResult::Kind::Version:
        std::cout << "burnwell-cli " << bw::kProgramVersion << '\n';
        return kExitOk;
    case ParseResult::Kind::Help:
        if (parsed.helpCommand.empty()) {
            PrintHelp(std::cout);
            return kExitOk;
        }
        if (const Command* command = FindCommand(parsed.helpCommand)) {
            PrintCommandHelp(std::cout, *command);
            return kExitOk;
        }
        std::cerr << "burnwell-cli: unknown command " << parsed.helpCommand << '\n';
        PrintShortUsage(std::cerr);
        return kExitUsage;
    case ParseResult::Kind::UsageError: {
        // A script that asked for JSON gets its result line even when the line was wrong.
        const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
        CliOutput output(json, std::cout, std::cerr);
        output.Error(parsed.error);
        if (!json) PrintShortUsage(std::cerr);
        output.Finish("usage", kExitUsage);
        return kExitUsage;
    }
    case ParseResult::Kind::Run:
        break;
    }
    CliOutput output(options.json, std::cout, std::cerr);
    const Command* command = FindCommand(options.command);
    if (!command) {
        output.Error("unknown command " + options.command);
        if (!options.json) PrintShortUsage(std::cerr);
        output.Finish(options.command, kExitUsage);
        return kExitUsage;
    }
    // The device commands run the program's event loop; the others do not need it, but one
    // application object for all keeps main simple.
    QCoreApplication app(argc, argv);
    CliPrompter prompter(options, std::cout, std::cerr);
    const std::string dir =
        options.dir.empty() ? bw::ExecutableDirectory() : bw::WithTrailingSlash(options.dir);
    // An explicit --dir is used as it is; otherwise beside the executable, or the user's
    // configuration directory for an installed program or a read-only directory.
    const bw::ProgramPaths paths =
        options.dir.empty() ? bw::SystemProgramPaths(dir) : bw::ProgramPaths{dir, dir};
    CliContext ctx{options, dir, paths, prompter, std::cout, std::cerr, output};
    const int status = command->run(ctx);
    output.Finish(options.command, status);
    return status;
}
