#include "cli/cli_options.h"

#include <charconv>

namespace bw::cli {

namespace {
bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end && !text.empty();
}
} // namespace

bool ParseCliOptions(const std::vector<std::string>& argv, CliOptions& o, std::string* error) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        auto value = [&](std::string& out) {
            if (i + 1 >= argv.size()) {
                *error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.command = "help";
        } else if (a == "--dir") {
            if (!value(o.dir)) return false;
        } else if (a == "--chip") {
            if (!value(o.chip)) return false;
        } else if (a == "--port") {
            if (!value(o.port)) return false;
        } else if (a == "-o" || a == "--output") {
            if (!value(o.output)) return false;
        } else if (a == "--model") {
            if (!value(v)) return false;
            if (!parseInt(v, o.model) || o.model < 0 || o.model > 5) {
                *error = "--model takes a number from 0 to 5";
                return false;
            }
        } else if (a == "--count") {
            if (!value(v)) return false;
            if (!parseInt(v, o.count) || o.count < 1) {
                *error = "--count takes a number of at least 1";
                return false;
            }
        } else if (a == "--cal-style") {
            if (!value(o.calStyle)) return false;
            if (o.calStyle != "prompt" && o.calStyle != "insert" && o.calStyle != "file") {
                *error = "--cal-style takes prompt, insert or file";
                return false;
            }
        } else if (a == "--yes" || a == "-y") {
            o.answers = AnswerPolicy::AlwaysYes;
        } else if (a == "--no" || a == "-n") {
            o.answers = AnswerPolicy::AlwaysNo;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--eeprom-override") {
            o.eepromOverride = true;
        } else if (a == "--ignore-blank-check") {
            o.ignoreBlankCheck = true;
        } else if (a == "--icsp") {
            o.icsp = true;
        } else {
            *error = "unknown option " + a;
            return false;
        }
    }
    if (o.command == "help") return true;
    if (positional.empty()) {
        *error = "no command given";
        return false;
    }
    o.command = positional.front();
    o.args.assign(positional.begin() + 1, positional.end());
    return true;
}

} // namespace bw::cli
