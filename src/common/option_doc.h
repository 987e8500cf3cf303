#pragma once
// One command-line option as the parser, --help, the manual page and shell completion all see it.
// Each executable keeps one table of these, so the four can never disagree.

#include <string_view>

namespace bw {

struct OptionDoc {
    std::string_view shortName; // "o" for -o; empty when there is none
    std::string_view longName;  // "output" for --output
    std::string_view value;     // the value's name ("FILE"); empty for a switch
    std::string_view help;      // one sentence; may be long, the renderers wrap it
    // What the shell offers for the value: "file", "dir", "chip", or the choices separated by
    // spaces ("prompt insert file"); empty offers nothing.
    std::string_view complete;
};

} // namespace bw
