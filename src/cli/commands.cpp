#include <array>
#include <ostream>

#include "cli/commands.h"

namespace bw::cli {

namespace {
constexpr std::array kCommands{
    Command{"chips", "", "print the chip list after the filter, one name per line", RunChips},
    Command{"chip", "NAME", "print the chip record of a chip, one 'Field: value' line each",
            RunChip},
    Command{"program", "FILE...", "load the first file, merge the rest, program the chip",
            RunProgram},
    Command{"read", "[-o OUT]", "read the chip (with -o, save what was read)", RunRead},
    Command{"verify", "FILE...", "load and merge the files, verify the chip against them",
            RunVerify},
    Command{"blank", "", "blank-check the chip and report", RunBlank},
    Command{"erase", "", "erase a flash chip (its calibration word written back)", RunErase},
    Command{"info", "", "read and show the chip's device ID", RunInfo},
    Command{"protocol", "", "ask the board for its protocol number", RunProtocol},
    Command{"reset", "", "reset the board and match its model", RunReset},
    Command{"debug-read", "", "read the debug vector of an 18F chip", RunDebugRead},
    Command{"debug-write", "ADDR", "write the debug vector of an 18F chip", RunDebugWrite},
    Command{"auto", "FILE... [--count N]", "auto program: chip after chip", RunAuto},
    Command{"view", "FILE [FILE...]",
            "load the first HEX file, merge the others (--chip), print the code view lines",
            RunView},
    Command{"convert", "FILE [FILE...] -o OUT",
            "load and merge HEX files (--chip), save them as one file in the chip's form",
            RunConvert},
};
} // namespace

const Command* FindCommand(std::string_view name) {
    for (const auto& c : kCommands)
        if (c.name == name) return &c;
    return nullptr;
}

void PrintUsage(std::ostream& out) {
    out << "Usage: burnwell-cli [options] COMMAND [arguments]\n"
           "\n"
           "Options:\n"
           "  --dir DIR         program directory holding chipinfo.cid and pro.dat\n"
           "                    (default: the directory of the executable)\n"
           "  --model N         programmer model 0..5 (0 Alder, 1 Birch-A, 2 Birch-BC, 3 Cedar,\n"
           "                    4 Hazel, 5 Rowan; default: from pro.dat, else 1)\n"
           "  --chip NAME       chip to select (upper-cased, a leading PIC ignored)\n"
           "  --port P          port number 1..9, device path, rfc2217://host:port or sim\n"
           "  --eeprom-override take EEPROM data from HEX files of any chip\n"
           "  --yes, --no       answer every question so (default: ask on a terminal,\n"
           "                    otherwise No, or Cancel where offered)\n"
           "  --json            machine-readable output, one JSON object per line\n"
           "  -o FILE           output file of commands that write one\n"
           "  --help            this text\n"
           "\n"
           "Commands:\n";
    for (const auto& c : kCommands) {
        std::string head = std::string(c.name);
        if (!c.usage.empty()) head += " " + std::string(c.usage);
        out << "  " << head;
        for (std::size_t i = head.size(); i < 24; ++i)
            out << ' ';
        out << ' ' << c.summary << '\n';
    }
    out << "\n"
           "Device command options: --ignore-blank-check, --icsp, --cal-style prompt|insert|file,\n"
           "  --count N (auto). Without --port the port of pro.dat is used (1 when none);\n"
           "  without a board configured the port leads to the built-in stand-in board.\n"
           "\n"
           "Exit status: 0 success, 1 the operation failed, 2 usage error, 3 refused or\n"
           "cancelled, 4 verify or programming mismatch (or wrong board model or firmware),\n"
           "5 no answer from the board.\n";
}

} // namespace bw::cli
