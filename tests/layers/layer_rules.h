#pragma once
// The program's layers and which of them each may include, checked against the #include lines of
// the sources. A file's layer is its folder: src/<layer>/... or boardsim/...; a wing inside a
// layer (src/app/windows/...) is a layer of its own, "app/windows".

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bw::layers {

// Layer -> the layers below it that it may include. A layer may always include itself.
using EdgeTable = std::map<std::string, std::set<std::string>>;

// Edges tolerated for now although the table forbids them, as (from, to).
using Exceptions = std::set<std::pair<std::string, std::string>>;

const EdgeTable& AllowedEdges();

struct Finding {
    std::string file; // relative to the source tree, e.g. "src/link/link_host.cpp"
    int line = 0;     // 1-based; 0 for a finding about the file as a whole
    std::string message;
};

// The layer of a file given by its path relative to the source tree ("" when it is in none).
std::string LayerOfFile(const std::string& relativePath);

// Every #include of one file that leaves the layers the table allows.
std::vector<Finding> CheckFile(const std::string& relativePath, const std::string& text,
                               const EdgeTable& table, const Exceptions& exceptions);

} // namespace bw::layers
