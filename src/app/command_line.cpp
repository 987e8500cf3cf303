#include "app/command_line.h"

#include <filesystem>

#include "app/decimal_text.h"

namespace bw {

namespace {

std::string InFolder(const std::string& name, const std::string& folder) {
    if (name.empty() || name.front() == '/' || folder.empty()) return name;
    return (std::filesystem::path(folder) / name).lexically_normal().string();
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const FileExistsFn& fileExists,
                             const std::string& currentDir) {
    CommandLine cl;
    if (args.empty()) return cl;
    const std::string file = InFolder(args[0], currentDir);
    if (file.empty() || !fileExists(file)) return cl;
    cl.HexFile = file;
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
