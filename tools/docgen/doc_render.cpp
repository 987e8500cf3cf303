#include "doc_render.h"

#include <algorithm>

namespace bw::docgen {

namespace {

// Text for troff: backslashes escaped, a leading dot or quote kept from being a request.
std::string Roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

std::string OptionHead(const OptionDoc& o) {
    std::string head;
    if (!o.shortName.empty()) head += "\\fB\\-" + Roff(o.shortName) + "\\fR, ";
    head += "\\fB\\-\\-" + Roff(o.longName) + "\\fR";
    if (!o.value.empty()) head += " \\fI" + Roff(o.value) + "\\fR";
    return head;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string Identifier(std::string_view name) {
    std::string out = "_";
    for (char c : name)
        out += (c == '-') ? '_' : c;
    return out;
}

} // namespace

std::string ManPage(const ProgramDoc& doc) {
    std::string m;
    m += ".TH " + Upper(doc.name) + " 1 \"\" \"" + std::string(doc.name) + " " +
         std::string(doc.version) + "\" \"User Commands\"\n";
    m += ".SH NAME\n" + Roff(doc.name) + " \\- " + Roff(doc.purpose) + "\n";
    m += ".SH SYNOPSIS\n.B " + Roff(doc.name) + "\n" + Roff(doc.synopsis) + "\n";
    m += ".SH DESCRIPTION\n";
    for (std::size_t i = 0; i < doc.description.size(); ++i)
        m += (i ? ".PP\n" : "") + Roff(doc.description[i]) + "\n";
    if (!doc.commands.empty()) {
        m += ".SH COMMANDS\n";
        for (const CommandDoc& c : doc.commands) {
            m += ".TP\n\\fB" + Roff(c.name) + "\\fR";
            if (!c.usage.empty()) m += " \\fI" + Roff(c.usage) + "\\fR";
            m += "\n" + Roff(c.summary) + ".";
            if (!c.details.empty()) m += " " + Roff(c.details);
            m += "\n";
        }
    }
    m += ".SH OPTIONS\n";
    for (const OptionDoc& o : doc.options)
        m += ".TP\n" + OptionHead(o) + "\n" + Roff(o.help) + "\n";
    for (const auto& [title, paragraphs] : doc.sections) {
        m += ".SH " + Upper(title) + "\n";
        for (std::string_view p : paragraphs) {
            if (p.substr(0, 2) == "* ") {
                const std::size_t bar = p.find(" | ");
                m += ".TP\n\\fB" + Roff(p.substr(2, bar - 2)) + "\\fR\n" +
                     Roff(bar == std::string_view::npos ? "" : p.substr(bar + 3)) + "\n";
            } else {
                m += ".PP\n" + Roff(p) + "\n";
            }
        }
    }
    return m;
}

std::string BashCompletion(const ProgramDoc& doc) {
    const std::string fn = Identifier(doc.name);
    std::string options, valued, commands, fileCommands;
    for (const OptionDoc& o : doc.options) {
        if (!o.shortName.empty()) options += " -" + std::string(o.shortName);
        options += " --" + std::string(o.longName);
        if (o.value.empty()) continue;
        if (!o.shortName.empty()) valued += "|-" + std::string(o.shortName);
        valued += "|--" + std::string(o.longName);
    }
    for (const CommandDoc& c : doc.commands) {
        commands += " " + std::string(c.name);
        if (c.usage.find("FILE") != std::string_view::npos)
            fileCommands += (fileCommands.empty() ? "" : "|") + std::string(c.name);
    }
    std::string s =
        "# bash completion for " + std::string(doc.name) + ", generated from its option table\n";
    s += fn + "() {\n";
    s += "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
    s += "    COMPREPLY=()\n";
    s += "    case \"$prev\" in\n";
    for (const OptionDoc& o : doc.options) {
        if (o.value.empty()) continue;
        std::string names = "--" + std::string(o.longName);
        if (!o.shortName.empty()) names = "-" + std::string(o.shortName) + "|" + names;
        std::string action;
        if (o.complete == "file")
            action = "compgen -f -- \"$cur\"";
        else if (o.complete == "dir")
            action = "compgen -d -- \"$cur\"";
        else if (o.complete == "chip")
            action = "compgen -W \"$(\"${COMP_WORDS[0]}\" chips 2>/dev/null)\" -- \"$cur\"";
        else if (o.complete == "port")
            action = "compgen -W \"1 2 3 4 5 6 7 8 9 sim rfc2217://\" -- \"$cur\"; "
                     "compgen -f -- \"$cur\"";
        else if (!o.complete.empty())
            action = "compgen -W \"" + std::string(o.complete) + "\" -- \"$cur\"";
        s += "    " + names + ")\n";
        if (!action.empty()) s += "        mapfile -t COMPREPLY < <(" + action + ")\n";
        s += "        return ;;\n";
    }
    s += "    esac\n";
    s += "    if [[ \"$cur\" == -* ]]; then\n";
    s += "        mapfile -t COMPREPLY < <(compgen -W \"" + options.substr(1) + "\" -- \"$cur\")\n";
    s += "        return\n    fi\n";
    if (!commands.empty()) {
        s += "    local i word command=\n";
        s += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
        s += "        word=\"${COMP_WORDS[i]}\"\n";
        s += "        case \"$word\" in\n";
        s += "        " + valued.substr(1) + ") ((i++)) ;;\n";
        s += "        -*) ;;\n";
        s += "        *) command=\"$word\"; break ;;\n";
        s += "        esac\n    done\n";
        s += "    case \"$command\" in\n";
        s += "    \"\")\n        mapfile -t COMPREPLY < <(compgen -W \"help" + commands +
             "\" -- \"$cur\") ;;\n";
        s += "    help)\n        mapfile -t COMPREPLY < <(compgen -W \"" + commands.substr(1) +
             "\" -- \"$cur\") ;;\n";
        if (!fileCommands.empty())
            s += "    " + fileCommands +
                 ")\n        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\") ;;\n";
        s += "    esac\n";
    }
    s += "}\n";
    s += "complete -F " + fn + " " + std::string(doc.name) + "\n";
    return s;
}

} // namespace bw::docgen
