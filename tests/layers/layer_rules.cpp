#include "layer_rules.h"

#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>

namespace bw::layers {

const EdgeTable& AllowedEdges() {
    static const EdgeTable table{
        {"common", {}},
        {"telnet", {"common"}},
        {"chipdb", {"common"}},
        {"codemem", {"common", "chipdb"}},
        {"calib", {"common", "chipdb", "codemem"}},
        {"link", {"common", "chipdb", "codemem", "calib"}},
        {"production", {"common", "chipdb", "codemem", "calib", "link"}},
        // The window models: the state and rules of every window and dialog, without a widget.
        // They sit on the domain and stay out of the program model they are part of.
        {"app/windows", {"common", "chipdb", "codemem", "calib", "link", "production"}},
        {"app", {"common", "chipdb", "codemem", "calib", "link", "production", "app/windows"}},
        {"serial", {"common", "telnet"}},
        {"boardsim", {"common", "chipdb", "codemem", "telnet"}},
        {"runtime",
         {"common", "chipdb", "codemem", "calib", "link", "production", "app", "app/windows",
          "telnet", "serial", "boardsim"}},
        // The views reach the port and the stand-in only through the runtime.
        {"cli",
         {"common", "chipdb", "codemem", "calib", "link", "production", "app", "app/windows",
          "telnet", "runtime"}},
        {"gui",
         {"common", "chipdb", "codemem", "calib", "link", "production", "app", "app/windows",
          "telnet", "runtime"}},
    };
    return table;
}

namespace {

// A folder inside a layer that is a layer of its own: "app/windows" for "app" and "windows".
std::string WingOf(const std::string& layer, const std::string& folder) {
    return layer == "app" && folder == "windows" ? "app/windows" : "";
}

} // namespace

std::string LayerOfFile(const std::string& relativePath) {
    const std::filesystem::path path = std::filesystem::path(relativePath).lexically_normal();
    auto part = path.begin();
    if (part == path.end()) return "";
    const std::string top = part->string();
    if (top == "boardsim") return top;
    if (top != "src") return "";
    if (++part == path.end()) return "";
    const std::string layer = part->string();
    if (++part == path.end()) return ""; // a file directly in src/ belongs to no layer
    const std::string wing = WingOf(layer, part->string());
    return !wing.empty() && std::next(part) != path.end() ? wing : layer;
}

namespace {

// The layer an include line reaches; "" when it reaches none of the program's folders (a system
// or library header).
std::string LayerOfInclude(const std::string& includer, char delimiter, const std::string& name,
                           const EdgeTable& table) {
    const std::filesystem::path included(name);
    const std::string first = included.begin()->string();
    if (delimiter == '"' && (first == "." || first == "..")) {
        const auto resolved =
            (std::filesystem::path(includer).parent_path() / included).lexically_normal();
        return LayerOfFile(resolved.string());
    }
    if (delimiter == '"' && !included.has_parent_path()) return LayerOfFile(includer);
    if (auto second = std::next(included.begin()); second != included.end()) {
        const std::string wing = WingOf(first, second->string());
        if (!wing.empty() && std::next(second) != included.end()) return wing;
    }
    if (table.count(first) != 0) return first;
    return delimiter == '"' ? first : "";
}

} // namespace

std::vector<Finding> CheckFile(const std::string& relativePath, const std::string& text,
                               const EdgeTable& table, const Exceptions& exceptions) {
    std::vector<Finding> findings;
    const std::string from = LayerOfFile(relativePath);
    const auto row = table.find(from);
    if (from.empty()) {
        findings.push_back({relativePath, 0, "file outside every layer folder; move it into one"});
        return findings;
    }
    if (row == table.end()) {
        findings.push_back(
            {relativePath, 0,
             "layer '" + from +
                 "' has no row in the layer table; add one naming what it may include"});
        return findings;
    }
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, includeLine)) continue;
        const std::string name = m[2];
        const std::string to = LayerOfInclude(relativePath, m[1].str()[0], name, table);
        if (to.empty() || to == from) continue;
        if (table.count(to) == 0) {
            findings.push_back(
                {relativePath, number, from + " includes \"" + name + "\", which is in no layer"});
            continue;
        }
        if (row->second.count(to) != 0 || exceptions.count({from, to}) != 0) continue;
        findings.push_back({relativePath, number,
                            "forbidden edge " + from + " -> " + to + " (#include " + m[1].str() +
                                name + (m[1] == "<" ? ">" : "\"") + ")"});
    }
    return findings;
}

} // namespace bw::layers
