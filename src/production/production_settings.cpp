#include "production/production_settings.h"

#include "common/text_file.h"

namespace bw {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<bool> Switch(std::string_view value) {
    if (value == "on") return true;
    if (value == "off") return false;
    return std::nullopt;
}

const char* SwitchText(bool on) {
    return on ? "on" : "off";
}

} // namespace

ProductionSettings ParseProductionSettings(std::string_view text) {
    ProductionSettings s;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value = Trim(line.substr(eq + 1));
        // File names are taken whole: a '#' or '=' may be part of one.
        if (key == "serial-file") s.SerialFile = value;
        if (key == "log-file") s.LogFile = value;
        if (key == "vault-file") s.VaultFile = value;
        const auto on = Switch(value);
        if (!on) continue;
        if (key == "serial") s.SerialOn = *on;
        if (key == "log") s.LogOn = *on;
        if (key == "vault") s.VaultOn = *on;
        if (key == "watch") s.WatchFiles = *on;
        if (key == "program-on-change") s.ProgramOnChange = *on;
    }
    // A switch without its file has nothing to work on.
    s.SerialOn = s.SerialOn && !s.SerialFile.empty();
    s.LogOn = s.LogOn && !s.LogFile.empty();
    s.VaultOn = s.VaultOn && !s.VaultFile.empty();
    s.ProgramOnChange = s.ProgramOnChange && s.WatchFiles;
    return s;
}

std::string FormatProductionSettings(const ProductionSettings& s) {
    // A line break in a name would split the file's lines: such a name is not kept.
    const auto name = [](const std::string& file) {
        return file.find_first_of("\r\n") == std::string::npos ? file : std::string();
    };
    std::string text = "# Burnwell production bench (the window's settings beside pro.dat)\n";
    text += "serial-file = " + name(s.SerialFile) + "\n";
    text += std::string("serial = ") + SwitchText(s.SerialOn) + "\n";
    text += "log-file = " + name(s.LogFile) + "\n";
    text += std::string("log = ") + SwitchText(s.LogOn) + "\n";
    text += "vault-file = " + name(s.VaultFile) + "\n";
    text += std::string("vault = ") + SwitchText(s.VaultOn) + "\n";
    text += std::string("watch = ") + SwitchText(s.WatchFiles) + "\n";
    text += std::string("program-on-change = ") + SwitchText(s.ProgramOnChange) + "\n";
    return text;
}

ProductionSettings LoadProductionSettings(const std::string& path) {
    const auto text = ReadWholeFile(path, kSettingsFileLimit);
    return text ? ParseProductionSettings(*text) : ProductionSettings{};
}

std::optional<std::string> SaveProductionSettings(const std::string& path,
                                                  const ProductionSettings& settings) {
    std::string error;
    if (WriteFileAtomic(path, FormatProductionSettings(settings), &error)) return std::nullopt;
    return "The production settings could not be written to " + path + ": " + error;
}

BenchFiles BenchFilesOf(const ProductionSettings& s) {
    BenchFiles files;
    if (s.SerialOn) files.SerialFile = s.SerialFile;
    if (s.LogOn) files.LogFile = s.LogFile;
    if (s.VaultOn) files.VaultFile = s.VaultFile;
    return files;
}

} // namespace bw
