#include "boardsim/chip_hex.h"

#include <cstdint>
#include <vector>

#include "common/text_file.h"

namespace bw::sim {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Where each memory of the chip lives in the file, as byte addresses.
struct Layout {
    bool inhx32 = false;
    std::uint32_t id = 0;     // first ID location
    int idStep = 1;           // bytes per ID location
    std::uint32_t fuses = 0;  // fuse word 1
    int fuseWords = 0;        // fuse words in the file
    std::uint32_t eeprom = 0; // EEPROM byte 0
    int eepromStep = 1;       // bytes per EEPROM byte
};

Layout LayoutFor(const ChipShape& shape) {
    Layout l;
    if (shape.is16Bit()) {
        l.inhx32 = true;
        l.id = 0x200000;
        l.fuses = 0x300000;
        l.fuseWords = kMaxFuseWords;
        l.eeprom = 0xF00000;
        return l;
    }
    l.idStep = 2;
    l.eepromStep = 2;
    l.eeprom = 0x4200;
    if (shape.wordMask() == 0xFFF) {
        l.id = static_cast<std::uint32_t>(shape.romWords) * 2;
        l.fuses = 0x1FFE;
        l.fuseWords = shape.fuseCount;
    } else {
        l.id = 0x4000;
        l.fuses = 0x400E;
        l.fuseWords = kMaxFuseWords;
    }
    return l;
}

class HexWriter {
  public:
    explicit HexWriter(bool inhx32) : inhx32_(inhx32) {}

    void put(std::uint32_t address, std::uint8_t byte) {
        if (!pending_.empty() && (address != next_ || pending_.size() == 16)) flushRecord();
        if (pending_.empty()) start_ = address;
        pending_.push_back(byte);
        next_ = address + 1;
    }

    std::string finish() {
        flushRecord();
        record(0, 1, {});
        return text_;
    }

  private:
    void flushRecord() {
        if (pending_.empty()) return;
        const std::uint32_t upper = start_ >> 16;
        if (inhx32_ && upper != upper_) {
            record(0, 4, {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
            upper_ = upper;
        }
        record(start_ & 0xFFFF, 0, pending_);
        pending_.clear();
    }

    void record(std::uint32_t address, int type, const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> body{
            static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
            static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type)};
        body.insert(body.end(), data.begin(), data.end());
        unsigned sum = 0;
        text_ += ':';
        for (auto b : body) {
            sum += b;
            text_ += kDigits[b >> 4];
            text_ += kDigits[b & 15];
        }
        const std::uint8_t check = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
        text_ += kDigits[check >> 4];
        text_ += kDigits[check & 15];
        text_ += "\r\n";
    }

    bool inhx32_;
    std::string text_;
    std::vector<std::uint8_t> pending_;
    std::uint32_t start_ = 0;
    std::uint32_t next_ = 0;
    std::uint32_t upper_ = 0;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Fail(std::string* error, std::size_t line, const char* why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// Puts one byte at an absolute file address into the chip.
void PutByte(SimChip& chip, const Layout& l, std::uint32_t a, std::uint8_t b) {
    const ChipShape& shape = chip.shape();
    auto inArea = [&](std::uint32_t base, int count, int step) {
        return a >= base && a < base + static_cast<std::uint32_t>(count * step);
    };
    if (inArea(l.id, shape.is16Bit() ? kIdLocations : 4, l.idStep)) {
        if ((a - l.id) % static_cast<std::uint32_t>(l.idStep) == 0)
            chip.setIdByte(static_cast<int>((a - l.id) / static_cast<std::uint32_t>(l.idStep)), b);
        return;
    }
    if (inArea(l.fuses, l.fuseWords, 2)) {
        const int k = static_cast<int>((a - l.fuses) / 2);
        const int w = chip.fuse(k);
        chip.setFuse(k, (a - l.fuses) % 2 == 0 ? (w & 0xFF00) | b : (w & 0x00FF) | b << 8);
        return;
    }
    if (inArea(l.eeprom, shape.eepromBytes, l.eepromStep)) {
        if ((a - l.eeprom) % static_cast<std::uint32_t>(l.eepromStep) == 0)
            chip.setEepromByte(
                static_cast<int>((a - l.eeprom) / static_cast<std::uint32_t>(l.eepromStep)), b);
        return;
    }
    if (inArea(0, shape.romWords, 2)) {
        const int k = static_cast<int>(a / 2);
        const int w = chip.romWord(k);
        chip.setRomWord(k, a % 2 == 0 ? (w & 0xFF00) | b : (w & 0x00FF) | b << 8);
    }
}

} // namespace

std::string ChipHexText(const SimChip& chip) {
    const ChipShape& shape = chip.shape();
    const Layout l = LayoutFor(shape);
    HexWriter out(l.inhx32);
    for (int k = 0; k < shape.romWords; ++k) {
        out.put(2u * static_cast<std::uint32_t>(k), static_cast<std::uint8_t>(chip.romWord(k)));
        out.put(2u * static_cast<std::uint32_t>(k) + 1,
                static_cast<std::uint8_t>(chip.romWord(k) >> 8));
    }
    const int ids = shape.is16Bit() ? kIdLocations : 4;
    for (int i = 0; i < ids; ++i) {
        const std::uint32_t a = l.id + static_cast<std::uint32_t>(i * l.idStep);
        out.put(a, static_cast<std::uint8_t>(chip.idByte(i)));
        if (l.idStep == 2) out.put(a + 1, 0);
    }
    for (int k = 0; k < l.fuseWords; ++k) {
        out.put(l.fuses + 2u * static_cast<std::uint32_t>(k),
                static_cast<std::uint8_t>(chip.fuse(k)));
        out.put(l.fuses + 2u * static_cast<std::uint32_t>(k) + 1,
                static_cast<std::uint8_t>(chip.fuse(k) >> 8));
    }
    for (int i = 0; i < shape.eepromBytes; ++i) {
        const std::uint32_t a = l.eeprom + static_cast<std::uint32_t>(i * l.eepromStep);
        out.put(a, static_cast<std::uint8_t>(chip.eepromByte(i)));
        if (l.eepromStep == 2) out.put(a + 1, 0);
    }
    return out.finish();
}

bool ApplyChipHexText(SimChip& chip, std::string_view text, std::string* error) {
    const Layout l = LayoutFor(chip.shape());
    SimChip result = chip;
    std::uint32_t upper = 0;
    const auto lines = SplitLines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (line.empty()) continue;
        if (line[0] != ':' || line.size() < 11 || line.size() % 2 == 0)
            return Fail(error, n, "not a HEX record");
        std::vector<std::uint8_t> bytes;
        unsigned sum = 0;
        for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
            const int h = HexValue(line[i]);
            const int lo = HexValue(line[i + 1]);
            if (h < 0 || lo < 0) return Fail(error, n, "not a hex digit");
            bytes.push_back(static_cast<std::uint8_t>(h << 4 | lo));
            sum += bytes.back();
        }
        if (bytes.size() != 5u + bytes[0])
            return Fail(error, n, "byte count does not match the record");
        if ((sum & 0xFF) != 0) return Fail(error, n, "bad checksum");
        const std::uint32_t address = static_cast<std::uint32_t>(bytes[1] << 8 | bytes[2]);
        const int type = bytes[3];
        const std::uint8_t* data = bytes.data() + 4;
        if (type == 1) break;
        if (type == 4 && bytes[0] == 2)
            upper = static_cast<std::uint32_t>(data[0] << 8 | data[1]) << 16;
        else if (type == 2 && bytes[0] == 2)
            upper = static_cast<std::uint32_t>(data[0] << 8 | data[1]) << 4;
        else if (type == 0)
            for (int i = 0; i < bytes[0]; ++i)
                PutByte(result, l, upper + address + static_cast<std::uint32_t>(i), data[i]);
    }
    chip = result;
    return true;
}

bool LoadChipHex(SimChip& chip, const std::string& path, std::string* error) {
    FileProblem problem;
    const auto text = ReadWholeFile(path, kDataFileLimit, &problem);
    if (!text) {
        if (error) *error = problem.message;
        return false;
    }
    if (ApplyChipHexText(chip, *text, error)) return true;
    if (error) *error = path + ": " + *error;
    return false;
}

bool DumpChipHex(const SimChip& chip, const std::string& path, std::string* error) {
    return WriteFileAtomic(path, ChipHexText(chip), error);
}

} // namespace bw::sim
