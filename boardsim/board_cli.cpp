#include "boardsim/board_cli.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "boardsim/chip_lookup.h"

namespace bw::sim {
namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool Number(const std::string& text, long long lo, long long hi, int& out, int base = 0) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, base);
    if (!end || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool CoreByName(const std::string& text, CoreTypeCode& out) {
    static const char* const kNames[] = {"BIT16_C", "BIT16_A", "BIT16_B", "BIT14_G", "BIT12_A",
                                         "BIT14_A", "BIT14_B", "BIT14_C", "BIT14_D", "BIT14_E",
                                         "BIT14_F", "BIT12_B", "BIT14_H"};
    int code = -1;
    for (int i = 0; i < 13; ++i)
        if (text == kNames[i]) code = i;
    if (code < 0 && !Number(text, 0, 12, code, 10)) return false;
    out = static_cast<CoreTypeCode>(code);
    return true;
}

// "3FFF", "3FFF3FFF" (groups of four digits, as the chip file writes them) or "3FFF,3FFF".
bool FuseBlank(std::string text, ChipShape& shape) {
    std::string digits;
    for (char c : text)
        if (c != ',') digits += c;
    if (digits.empty() || digits.size() % 4 != 0 || digits.size() > 4 * kMaxFuseWords) return false;
    shape.fuseBlank.fill(0xFFFF);
    for (std::size_t g = 0; g < digits.size() / 4; ++g)
        if (!Number(digits.substr(4 * g, 4), 0, 0xFFFF, shape.fuseBlank[g], 16)) return false;
    shape.fuseCount = static_cast<int>(digits.size() / 4);
    return true;
}

} // namespace

namespace {

constexpr std::array kBoardOptions{
    OptionDoc{"", "port", "N", "RFC 2217 on 127.0.0.1:N (0: any free port, the default).", ""},
    OptionDoc{"", "pty", "",
              "Serve on a pseudo-terminal instead; it carries no modem lines, so the board "
              "announces itself a while after a host opens the terminal.",
              ""},
    OptionDoc{"", "announce-ms", "N", "That delay in milliseconds.", ""},
    OptionDoc{"", "type", "N",
              "Board type: 0 Alder, 1 Birch-A, 2 Birch-BC, 3 Cedar, 4 Hazel, 5 Rowan (default 1).",
              "0 1 2 3 4 5"},
    OptionDoc{"", "negative", "",
              "Birch boards: negative reset polarity (DTR set holds the board in reset).", ""},
    OptionDoc{"", "pace", "", "Carry bytes at the real line rate (1920 bytes per second).", ""},
    OptionDoc{"", "fault", "SPEC",
              "Inject a fault, e.g. silence,cmd=13 split,count=2 romfail,addr=9 "
              "devid,value=0x0540 typex oldfw garbage,p=0.1 join calfail bgfail.",
              ""},
    OptionDoc{"", "seed", "N", "Seed of the fault decisions (default 1).", ""},
    OptionDoc{"", "hex", "FILE", "Load the chip from an Intel HEX file.", "file"},
    OptionDoc{"", "dump", "FILE", "Write the chip as an Intel HEX file on exit.", "file"},
    OptionDoc{"", "no-chip", "", "Start with an empty socket.", ""},
    OptionDoc{"", "auto-chip", "N",
              "The chip comes and goes by itself after N ticks of 10 ms while the board waits "
              "for it (auto program).",
              ""},
    OptionDoc{"", "stream-chunk", "N", "Bytes per chunk of a ROM or EEPROM read (default 64).", ""},
    OptionDoc{"", "chipinfo", "FILE",
              "The chip file (default: chipinfo.cid beside this program); give it before --chip.",
              "file"},
    OptionDoc{"", "chip", "NAME",
              "The chip of that name in the chip file shapes the chip; the shape options after "
              "it change that shape.",
              ""},
    OptionDoc{"", "core", "NAME|N", "Core type, BIT14_A or 5 and so on (default BIT14_A).",
              "BIT16_C BIT16_A BIT16_B BIT14_G BIT12_A BIT14_A BIT14_B BIT14_C BIT14_D BIT14_E "
              "BIT14_F BIT12_B BIT14_H"},
    OptionDoc{"", "rom", "N", "ROM size in words (default 1024).", ""},
    OptionDoc{"", "eeprom", "N", "EEPROM size in bytes (default 64).", ""},
    OptionDoc{"", "fuseblank", "HEX", "Erased fuse words, groups of 4 digits (3FFF or 3FFF3FFF).",
              ""},
    OptionDoc{"", "eprom", "", "Not a flash chip: cells only clear bits, erase does nothing.", ""},
    OptionDoc{"", "calword", "", "The chip holds an OSCAL word.", ""},
    OptionDoc{"", "oscal", "HEX", "Its value (default 80).", ""},
    OptionDoc{"", "bandgap", "", "The chip holds band-gap bits.", ""},
    OptionDoc{"", "bandgap-bits", "N", "Their value, 0 to 3 (default 2).", ""},
    OptionDoc{"", "cpwarn", "", "Code protection survives erase.", ""},
    OptionDoc{"", "protected", "", "Start code-protected.", ""},
    OptionDoc{"", "chipid", "HEX", "Device ID (bits 5 to 13).", ""},
    OptionDoc{"", "revision", "N", "Revision, 0 to 31.", ""},
    OptionDoc{"h", "help", "", "Show the help and exit.", ""},
};

} // namespace

std::span<const OptionDoc> BoardOptionTable() {
    return kBoardOptions;
}

std::string BoardCommandLineHelp() {
    std::string text = "usage: burnwell-boardsim [options]\n";
    for (const OptionDoc& o : kBoardOptions) {
        std::string head = "  --" + std::string(o.longName);
        if (!o.shortName.empty())
            head = "  -" + std::string(o.shortName) + ", --" + std::string(o.longName);
        if (!o.value.empty()) head += " " + std::string(o.value);
        head.resize(std::max<std::size_t>(head.size() + 1, 26), ' ');
        text += head + std::string(o.help) + "\n";
    }
    return text;
}

std::optional<BoardSetup> ParseBoardCommandLine(const std::vector<std::string>& args,
                                                std::string* error) {
    BoardSetup s;
    ChipShape& chip = s.board.chip;
    bool startProtected = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return Fail(error, a + " needs a value");
            out = args[++i];
            return true;
        };
        std::string v;
        bool ok = true;
        if (a == "--help" || a == "-h") {
            s.help = true;
        } else if (a == "--pty") {
            s.pty = true;
        } else if (a == "--pace") {
            s.serve.pace = true;
        } else if (a == "--negative") {
            s.board.positiveReset = false;
        } else if (a == "--no-chip") {
            s.board.chipInserted = false;
        } else if (a == "--eprom") {
            chip.flash = false;
        } else if (a == "--calword") {
            chip.calWord = true;
        } else if (a == "--bandgap") {
            chip.bandGap = true;
        } else if (a == "--cpwarn") {
            chip.cpWarn = true;
        } else if (a == "--protected") {
            startProtected = true;
        } else if (a == "--port") {
            ok = value(v) && Number(v, 0, 65535, s.serve.port, 10);
        } else if (a == "--type") {
            ok = value(v) && Number(v, 0, 5, s.board.boardType, 10);
        } else if (a == "--seed") {
            int seed = 0;
            ok = value(v) && Number(v, 0, 0x7FFFFFFF, seed, 10);
            s.board.faults.seed = static_cast<std::uint64_t>(seed);
        } else if (a == "--fault") {
            if (!value(v)) return std::nullopt;
            auto f = ParseFault(v, error);
            if (!f) return std::nullopt;
            s.board.faults.faults.push_back(*f);
        } else if (a == "--hex") {
            ok = value(s.hexIn);
        } else if (a == "--dump") {
            ok = value(s.hexOut);
        } else if (a == "--auto-chip") {
            ok = value(v) && Number(v, 0, 1000000, s.board.autoChipPolls, 10);
        } else if (a == "--announce-ms") {
            ok = value(v) && Number(v, 0, 600000, s.serve.ptyAnnounceMs, 10);
        } else if (a == "--stream-chunk") {
            ok = value(v) && Number(v, 1, 1 << 20, s.board.streamChunk, 10);
        } else if (a == "--chip") {
            ok = value(s.chipName);
            if (ok) {
                const std::string file =
                    s.chipInfoPath.empty() ? DefaultChipInfoPath() : s.chipInfoPath;
                const auto record = ChipRecordFromFile(file, s.chipName, error);
                if (!record) return std::nullopt;
                const int revision = chip.revision;
                chip = ChipShape::FromRecord(*record, revision);
            }
        } else if (a == "--chipinfo") {
            ok = value(s.chipInfoPath);
        } else if (a == "--core") {
            ok = value(v) && CoreByName(v, chip.core);
        } else if (a == "--rom") {
            ok = value(v) && Number(v, 0, 1 << 20, chip.romWords, 10);
        } else if (a == "--eeprom") {
            ok = value(v) && Number(v, 0, 1 << 16, chip.eepromBytes, 10);
        } else if (a == "--fuseblank") {
            ok = value(v) && FuseBlank(v, chip);
        } else if (a == "--oscal") {
            ok = value(v) && Number(v, 0, 0xFF, chip.oscal, 16);
        } else if (a == "--bandgap-bits") {
            ok = value(v) && Number(v, 0, 3, chip.bandGapBits, 10);
        } else if (a == "--chipid") {
            ok = value(v) && Number(v, 0, 0xFFFF, chip.deviceId, 16);
        } else if (a == "--revision") {
            ok = value(v) && Number(v, 0, 31, chip.revision, 10);
        } else {
            Fail(error, "unknown option " + a);
            return std::nullopt;
        }
        if (!ok) {
            if (error && error->empty())
                *error = "bad value for " + a + (v.empty() ? "" : ": " + v);
            return std::nullopt;
        }
    }
    if (chip.deviceId != 0xFFFF) chip.deviceId &= 0x3FE0;
    s.startProtected = startProtected;
    return s;
}

} // namespace bw::sim
