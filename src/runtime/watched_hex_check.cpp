#include "runtime/watched_hex_check.h"

#include <algorithm>

#include "codemem/hex_reader.h"
#include "common/text_file.h"

namespace bw {

namespace {

// Keeps the first error instead of showing it. A question (data for another core type) is left
// to the real load, which asks the user.
class SilentPrompter : public Prompter {
  public:
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        if (kind == MsgKind::Error && !error) error = text;
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
    std::optional<std::string> error;
};

} // namespace

std::optional<std::string> WatchedHexProblem(const std::string& path, const ChipRecord& chip,
                                             bool eepromOverride) {
    FileProblem problem;
    const auto lines = ReadTextLines(path, kDataFileLimit, &problem);
    if (!lines) return problem.message;
    // The checks stop at the end record and accept a file cut off after a whole line: a file
    // still being written has no end record yet.
    const bool ended = std::any_of(lines->begin(), lines->end(), [](const std::string& line) {
        return line.size() == 11 && line[0] == ':' && line.compare(7, 2, "01") == 0;
    });
    if (!ended) return path + " has no end record yet";
    SilentPrompter silent;
    if (!ReadHexLines(*lines, chip, eepromOverride, silent))
        return path + ": " + silent.error.value_or("does not load");
    return std::nullopt;
}

} // namespace bw
