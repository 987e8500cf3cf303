#pragma once
// A manual page (troff, section 1) and a bash completion script for one executable, from its
// option table and, for burnwell-cli, its command table.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/option_doc.h"

namespace bw::docgen {

struct CommandDoc {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    std::string_view details;
};

struct ProgramDoc {
    std::string_view name;    // burnwell-cli
    std::string_view version; // 0.1.0
    std::string_view purpose; // one line for NAME
    std::string_view synopsis;
    std::vector<std::string_view> description; // paragraphs
    std::span<const OptionDoc> options;
    std::vector<CommandDoc> commands;
    // Further sections: title and paragraphs; a paragraph starting "* " is a tagged item
    // "* tag | text".
    std::vector<std::pair<std::string_view, std::vector<std::string_view>>> sections;
};

std::string ManPage(const ProgramDoc& doc);
std::string BashCompletion(const ProgramDoc& doc);

} // namespace bw::docgen
