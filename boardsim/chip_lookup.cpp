#include "boardsim/chip_lookup.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "chipdb/chip_info.h"
#include "chipdb/chip_list.h"
#include "chipdb/chip_list_check.h"
#include "common/text_file.h"

namespace bw::sim {
namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

} // namespace

std::optional<ChipRecord> ChipRecordFromFile(const std::string& path, const std::string& name,
                                             std::string* error) {
    FileProblem problem;
    auto lines = ReadTextLines(path, kDataFileLimit, &problem);
    if (!lines) {
        Fail(error, problem.message);
        return std::nullopt;
    }
    if (const int bad = SyntaxCheckChipList(*lines); bad != -1) {
        Fail(error, path + ": line " + std::to_string(bad) + " is faulty");
        return std::nullopt;
    }
    // Model 1 filters nothing but the entries the program never lists.
    DeleteUnwantedChipData(*lines, 1);
    const auto names = ExtractChipNames(*lines);
    const auto it = std::find_if(names.begin(), names.end(),
                                 [&](const std::string& n) { return Upper(n) == Upper(name); });
    ChipRecord record;
    if (it == names.end() ||
        !ExtractChipInfo(*lines, static_cast<int>(it - names.begin()), record)) {
        Fail(error, path + " lists no chip " + name);
        return std::nullopt;
    }
    return record;
}

std::string DefaultChipInfoPath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "chipinfo.cid";
    return (exe.parent_path() / "chipinfo.cid").string();
}

} // namespace bw::sim
