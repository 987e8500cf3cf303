#include "app/command_line.h"

#include "app/decimal_text.h"

namespace bw {

CommandLine ParseCommandLine(const std::vector<std::string>& args, const FileExistsFn& fileExists) {
    CommandLine cl;
    if (args.empty() || !fileExists(args[0])) return cl;
    cl.HexFile = args[0];
    if (args.size() < 2) return cl;
    cl.ChipName = args[1];
    if (args.size() < 3) return cl;
    cl.Fly = args[2] == "/F";
    if (args.size() < 4) return cl;
    cl.QuickMode = args[3] == "/Q";
    if (args.size() < 5) return cl;
    cl.Port = ParseDecimal(args[4]).value_or(-1);
    return cl;
}

} // namespace bw
