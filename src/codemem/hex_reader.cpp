#include "codemem/hex_reader.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "common/text_file.h"

namespace bw {

namespace {

using LineViews = std::span<const std::string_view>;

constexpr std::size_t kEndLineLength = 11; // a record without data: the end of the file
constexpr std::size_t kMaxLineLength = 43; // 16 data bytes

// Digit values of either case (as CheckASCII accepts them), -1 for every other character. A
// table, because the check and the passes look at every character of a file several times.
constexpr std::array<signed char, 256> kDigits = [] {
    std::array<signed char, 256> t{};
    t.fill(-1);
    for (int c = 0; c < 10; ++c)
        t['0' + c] = static_cast<signed char>(c);
    for (int c = 0; c < 6; ++c) {
        t['A' + c] = static_cast<signed char>(10 + c);
        t['a' + c] = static_cast<signed char>(10 + c);
    }
    return t;
}();

int Digit(char c) {
    return kDigits[static_cast<unsigned char>(c)];
}

// Value of two hex digits of either case, or -1.
int ByteAt(std::string_view s, std::size_t at) {
    if (at + 2 > s.size()) return -1;
    const int hi = Digit(s[at]);
    const int lo = Digit(s[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// The fields of one record line. The passes run on lines the check has passed, but they are
// public and must not misread anything else: a line they cannot take apart is reported.
struct Record {
    bool ok = false;
    int count = 0;   // n, the number of data bytes the record claims
    int address = 0; // a, a byte address
    int type = 0;
    std::string_view data; // the digits between the record type and the checksum
    bool dataMatches() const { return data.size() == static_cast<std::size_t>(2 * count); }
};

Record ParseRecord(std::string_view line) {
    Record r;
    if (line.size() < kEndLineLength) return r;
    const int n = ByteAt(line, 1);
    const int ah = ByteAt(line, 3);
    const int al = ByteAt(line, 5);
    const int t = ByteAt(line, 7);
    if (n < 0 || ah < 0 || al < 0 || t < 0) return r;
    r.ok = true;
    r.count = n;
    r.address = ah * 256 + al;
    r.type = t;
    r.data = line.substr(9, line.size() - kEndLineLength);
    return r;
}

// A type-04 line of exactly 15 characters sets the upper address; -1 when the line is no such
// record, else the new upper address.
int UpperAddress(std::string_view line) {
    if (line.size() != 15 || line.substr(7, 2) != "04") return -1;
    const int hi = ByteAt(line, 9);
    const int lo = ByteAt(line, 11);
    return hi < 0 || lo < 0 ? -1 : hi * 256 + lo;
}

// The 16-bit word stored low byte first at value index k of 4-digit steps; a lone last byte takes
// FF as its high byte. -1 when a digit is not hexadecimal.
int WordAt(std::string_view data, std::size_t k) {
    const int lo = ByteAt(data, 4 * k);
    const int hi = 4 * k + 4 <= data.size() ? ByteAt(data, 4 * k + 2) : 0xFF;
    return lo < 0 || hi < 0 ? -1 : hi * 256 + lo;
}

// Number of values of `digits` digits in the data, a partial last one included.
std::size_t ValueCount(std::string_view data, std::size_t digits) {
    return (data.size() + digits - 1) / digits;
}

// The position of a record in the fuse pass (and, for upper address 0, in the ROM pass): the upper
// address scaled by 0x1000 keeps only bits 16 to 23, so 0x0030 puts byte address 0x300000 at word
// position 0x30000.
int FusePosition(int upper, int address) {
    return ((upper * 0x1000) & 0xFF0000) + address / 2;
}

// ROM words above byte address 0xFFFF are placed at their true word address, so a file for a chip
// with more than 32K words reads whole and no upper record can land on the start of ROM.
long RomPosition(int upper, int address) {
    return (static_cast<long>(upper) * 0x10000 + address) / 2;
}

long BytePosition(int upper, int address) {
    return static_cast<long>(upper) * 0x1000 + address;
}

// The offending line as a box quotes it: at most a screen line, the rest marked as cut.
std::string QuotedLine(std::string_view line) {
    constexpr std::size_t kQuoted = 80;
    if (line.size() <= kQuoted) return std::string(line);
    return std::string(line.substr(0, kQuoted)) + "... (cut; the line has " +
           std::to_string(line.size()) + " characters)";
}

std::string ReadErrorText(const std::string& pass, int index, std::string_view line) {
    return "Error in HEX file - " + pass + "\r\rLine: " + std::to_string(index) + "\r\r" +
           QuotedLine(line);
}

int ScanLines(LineViews lines) {
    long expected = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int bad = static_cast<int>(i);
        if (line.size() < kEndLineLength || line.size() > kMaxLineLength) return bad;
        if (line.size() == kEndLineLength) return -1;
        const std::string_view type = line.substr(7, 2);
        if (i == 0 && type != "00" && type != "04") return bad;
        if (line[0] != ':') return bad;
        for (std::size_t k = 1; k < line.size(); ++k)
            if (Digit(line[k]) < 0) return bad;
        const Record r = ParseRecord(line);
        const long word = r.address / 2;
        if (i == 0) expected = word;
        if (word < expected) {
            if (type[0] != '0' && type[1] != '4') return bad;
            expected = word;
        }
        expected += r.count / 2;
        if (line.size() != kEndLineLength + 2 * static_cast<std::size_t>(r.count)) return bad;
        int sum = 0;
        for (std::size_t k = 1; k + 2 < line.size(); k += 2)
            sum += ByteAt(line, k);
        if (((-sum) & 0xFF) != ByteAt(line, line.size() - 2)) return bad;
    }
    return -1;
}

int RomPass(LineViews lines, const ChipRecord& chip, std::vector<int>& rom) {
    const long size = std::min<long>(chip.ROMsize, static_cast<long>(rom.size()));
    int upper = 0;
    for (std::size_t i = 0; i < lines.size() && lines[i].size() != kEndLineLength; ++i) {
        const int u = UpperAddress(lines[i]);
        if (u >= 0) {
            upper = u;
            continue;
        }
        const Record r = ParseRecord(lines[i]);
        if (!r.ok) return static_cast<int>(i);
        long position = RomPosition(upper, r.address);
        if (position > size || !r.dataMatches()) return -1;
        for (std::size_t k = 0; k < ValueCount(r.data, 4); ++k, ++position) {
            if (position >= size) return -1;
            const int word = WordAt(r.data, k);
            if (word < 0) return static_cast<int>(i);
            rom[static_cast<std::size_t>(position)] = word;
        }
    }
    return -1;
}

int EepromPass(LineViews lines, const ChipRecord& chip, bool eepromOverride,
               std::vector<int>& eeprom) {
    if (!chip.FlashChip || chip.EEPROMsize == 0) return -1;
    const long size = std::min<long>(chip.EEPROMsize, static_cast<long>(eeprom.size()));
    const bool wordArea = !chip.Is16Bit();
    int upper = 0;
    for (std::size_t i = 0; i < lines.size() && lines[i].size() != kEndLineLength; ++i) {
        // A type-04 first line is read as a data record at its own address, which lies in no
        // EEPROM area.
        const int u = i == 0 ? -1 : UpperAddress(lines[i]);
        if (u >= 0) {
            upper = u;
            continue;
        }
        const Record r = ParseRecord(lines[i]);
        if (!r.ok) return static_cast<int>(i);
        const long position = BytePosition(upper, r.address);
        long index = 0;
        std::size_t digits = 0;
        if (wordArea && position >= 0x4200 && position <= 0x4200 + 2L * chip.EEPROMsize - 1) {
            index = position / 2 - 0x2100;
            digits = 4;
        } else if (position >= 0xF0000 && position <= 0xF0000L + chip.EEPROMsize - 1) {
            index = position - 0xF0000;
            digits = 2;
        } else {
            continue;
        }
        if (eepromOverride) {
            index /= 2;
            digits = 4;
        }
        if (!r.dataMatches()) return static_cast<int>(i);
        for (std::size_t k = 0; k < ValueCount(r.data, digits); ++k, ++index) {
            if (index >= size) return -1;
            const int value = ByteAt(r.data, digits * k);
            if (value < 0) return static_cast<int>(i);
            eeprom[static_cast<std::size_t>(index)] = value;
        }
    }
    return -1;
}

int IdPass(LineViews lines, const ChipRecord& chip, std::string& idText) {
    idText = "FFFFFFFF";
    const long limit = chip.Is16Bit() ? 8 : 4;
    const bool afterRom = chip.CoreType == CoreTypeCode::BIT14_H || chip.Is16F54or57;
    const long romBytes = 2L * chip.ROMsize;
    int upper = 0;
    for (std::size_t i = 0; i < lines.size() && lines[i].size() != kEndLineLength; ++i) {
        const int u = i == 0 ? -1 : UpperAddress(lines[i]);
        if (u >= 0) {
            upper = u;
            continue;
        }
        const Record r = ParseRecord(lines[i]);
        if (!r.ok) return static_cast<int>(i);
        const long position = BytePosition(upper, r.address);
        long p = 0;
        std::size_t digits = 0;
        if (afterRom) {
            if (position < romBytes || position > romBytes + 3) continue;
            p = (position - romBytes) / 2 + 1;
            digits = 4;
        } else if (!chip.Is16Bit()) {
            if (position < 0x4000 || position > 0x4003) continue;
            p = position / 2 - 0x1FFF;
            digits = 4;
        } else {
            if (position < 0x20000 || position > 0x20007) continue;
            p = position - 0x1FFFF;
            digits = 2;
        }
        if (!r.dataMatches()) return static_cast<int>(i);
        for (std::size_t k = 0; k < ValueCount(r.data, digits); ++k, ++p) {
            if (p > limit) return -1;
            // The low digit of the value's first byte, in the case the file wrote it.
            idText[static_cast<std::size_t>(p - 1)] = r.data[digits * k + 1];
        }
    }
    return -1;
}

int FusePass(LineViews lines, const ChipRecord& chip, std::array<int, kMaxFuseWords>& fuse) {
    fuse = chip.FUSEblank;
    int base = 0x30000;
    if (chip.CoreType == CoreTypeCode::BIT14_H || chip.WordMask == 0xFFF)
        base = 0xFFF;
    else if (chip.WordMask == 0x3FFF)
        base = 0x2007;
    const int fuseCount = std::min(chip.FuseCount, kMaxFuseWords);
    int upper = 0;
    for (std::size_t i = 0; i < lines.size() && lines[i].size() != kEndLineLength; ++i) {
        const int u = UpperAddress(lines[i]);
        if (u >= 0) {
            upper = u;
            continue;
        }
        const Record r = ParseRecord(lines[i]);
        if (!r.ok) return static_cast<int>(i);
        const int position = FusePosition(upper, r.address);
        if (position < base || position > base + fuseCount - 1) continue;
        if (!r.dataMatches()) return static_cast<int>(i);
        std::size_t word = static_cast<std::size_t>(position - base);
        for (std::size_t k = 0; k < r.data.size() / 4; ++k) {
            const int value = WordAt(r.data, k);
            if (value < 0) return static_cast<int>(i);
            fuse[word] = chip.FUSEblank[word] & value;
            if (++word == kMaxFuseWords) return -1;
        }
        if (r.data.size() % 4 != 0) return static_cast<int>(i);
    }
    return -1;
}

std::optional<HexFileContent> ReadLines(LineViews lines, const ChipRecord& chip,
                                        bool eepromOverride, Prompter& prompter) {
    const int bad = ScanLines(lines);
    if (bad >= 0) {
        ShowMessage(prompter, MsgKind::Error,
                    "Error in HEX file - line " + std::to_string(bad) + "\r\r" +
                        QuotedLine(lines[static_cast<std::size_t>(bad)]));
        return std::nullopt;
    }
    HexFileContent file = BlankHexFileContent(chip);
    std::string pass = "ROM";
    int at = RomPass(lines, chip, file.ROM);
    if (at < 0) {
        pass = "EEPROM";
        at = EepromPass(lines, chip, eepromOverride, file.EEPROM);
    }
    if (at < 0) {
        pass = "ID";
        at = IdPass(lines, chip, file.IdText);
        if (!chip.Is16Bit()) file.IdText.resize(4);
    }
    if (at < 0) {
        pass = "FUSE";
        at = FusePass(lines, chip, file.Fuse);
    }
    if (at >= 0) {
        ShowMessage(prompter, MsgKind::Error,
                    ReadErrorText(pass, at, lines[static_cast<std::size_t>(at)]));
        return std::nullopt;
    }
    const bool wider =
        std::any_of(file.ROM.begin(), file.ROM.end(), [&](int w) { return w > chip.WordMask; });
    if (wider) {
        const MsgAnswer answer = prompter.ask(
            MsgKind::Confirmation,
            "This data appears to be for a different core type\rand may not function with the "
            "selected device.\r\rData will be truncated. Continue loading?",
            MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) return std::nullopt;
    }
    for (int& w : file.ROM)
        w &= chip.WordMask;
    return file;
}

// The file's text cut into lines as CR, LF and CR LF end them, without copying them.
std::vector<std::string_view> SplitLineViews(std::string_view text) {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

} // namespace

HexFileContent BlankHexFileContent(const ChipRecord& chip) {
    HexFileContent c;
    c.ROM.assign(static_cast<std::size_t>(std::max(chip.ROMsize, 0)), chip.WordMask);
    c.EEPROM.assign(static_cast<std::size_t>(std::max(chip.EEPROMsize, 0)), 255);
    c.IdText = "FFFFFFFF";
    c.Fuse = chip.FUSEblank;
    return c;
}

int ScanHexFile(const std::vector<std::string>& lines) {
    return ScanLines(Views(lines));
}

int NewExtractROMData(const std::vector<std::string>& lines, const ChipRecord& chip,
                      std::vector<int>& rom) {
    return RomPass(Views(lines), chip, rom);
}

int NewExtractEEPROMData(const std::vector<std::string>& lines, const ChipRecord& chip,
                         bool eepromOverride, std::vector<int>& eeprom) {
    return EepromPass(Views(lines), chip, eepromOverride, eeprom);
}

int NewExtractIDData(const std::vector<std::string>& lines, const ChipRecord& chip,
                     std::string& idText) {
    return IdPass(Views(lines), chip, idText);
}

int NewExtractFuseData(const std::vector<std::string>& lines, const ChipRecord& chip,
                       std::array<int, kMaxFuseWords>& fuse) {
    return FusePass(Views(lines), chip, fuse);
}

std::optional<HexFileContent> ReadHexLines(const std::vector<std::string>& lines,
                                           const ChipRecord& chip, bool eepromOverride,
                                           Prompter& prompter) {
    return ReadLines(Views(lines), chip, eepromOverride, prompter);
}

std::optional<HexFileContent> LoadTheHexFile(const std::string& path, const ChipRecord& chip,
                                             bool eepromOverride, Prompter& prompter) {
    FileProblem problem;
    const auto text = ReadWholeFile(path, kDataFileLimit, &problem);
    if (!text) {
        ShowMessage(prompter, MsgKind::Error,
                    problem.refused ? "Error loading file: " + problem.message
                                    : std::string("Error loading file"));
        return std::nullopt;
    }
    return ReadLines(SplitLineViews(*text), chip, eepromOverride, prompter);
}

void ApplyHexFile(const HexFileContent& file, bool merge, const ChipRecord& chip,
                  CodeMemory& memory) {
    memory.FileFuse = file.Fuse;
    memory.FileIdText = file.IdText;
    if (!merge) {
        memory.ROM.assign(file.ROM.size(), 0);
        std::transform(file.ROM.begin(), file.ROM.end(), memory.ROM.begin(),
                       [](int w) { return static_cast<std::uint16_t>(w & 0xFFFF); });
        memory.EEPROM.assign(file.EEPROM.size(), 0);
        std::transform(file.EEPROM.begin(), file.EEPROM.end(), memory.EEPROM.begin(),
                       [](int b) { return static_cast<std::uint8_t>(b & 0xFF); });
        memory.IdText = file.IdText;
        memory.Fuse = file.Fuse;
        return;
    }
    // A memory shorter than the file (never after a blank reset) is first filled out with blanks.
    const auto blankWord = static_cast<std::uint16_t>(chip.WordMask & 0xFFFF);
    if (memory.ROM.size() < file.ROM.size()) memory.ROM.resize(file.ROM.size(), blankWord);
    if (memory.EEPROM.size() < file.EEPROM.size()) memory.EEPROM.resize(file.EEPROM.size(), 0xFF);
    for (std::size_t k = 0; k < file.ROM.size(); ++k)
        if (memory.ROM[k] == blankWord) memory.ROM[k] = static_cast<std::uint16_t>(file.ROM[k]);
    for (std::size_t k = 0; k < file.EEPROM.size(); ++k)
        if (memory.EEPROM[k] == 0xFF) memory.EEPROM[k] = static_cast<std::uint8_t>(file.EEPROM[k]);
}

} // namespace bw
