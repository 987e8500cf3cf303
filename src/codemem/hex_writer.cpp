#include "codemem/hex_writer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/hex_text.h"
#include "common/text_file.h"

namespace bw {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr const char* kEndRecord = ":00000001FF";

// One record line: ':' and the body built byte by byte, then the checksum of those bytes.
class Record {
  public:
    Record(int count, int address, int type) {
        line_.reserve(11 + 2 * static_cast<std::size_t>(count));
        line_ += ':';
        byte(count);
        byte((address >> 8) & 0xFF);
        byte(address & 0xFF);
        byte(type);
    }
    void byte(int value) {
        line_ += kDigits[(value >> 4) & 0xF];
        line_ += kDigits[value & 0xF];
        sum_ = static_cast<std::uint8_t>(sum_ + value);
    }
    // The word as low byte, then high byte.
    void word(int value) {
        byte(value & 0xFF);
        byte((value >> 8) & 0xFF);
    }
    std::string finish() {
        const int check = (0x100 - sum_) & 0xFF;
        line_ += kDigits[check >> 4];
        line_ += kDigits[check & 0xF];
        return std::move(line_);
    }

  private:
    std::string line_;
    std::uint8_t sum_ = 0;
};

std::string UpperAddressRecord(int upper) {
    Record r(2, 0, 4);
    r.byte((upper >> 8) & 0xFF); // the upper address is written high byte first
    r.byte(upper & 0xFF);
    return r.finish();
}

// An ID character as a digit value; the file takes it as the low digit of a byte.
std::optional<int> IdDigit(char c) {
    const int v = HexToDec(CheckASCII(c));
    if (v < 0) return std::nullopt;
    return v;
}

int RomWordAt(const CodeMemory& mem, int index, int pastEnd) {
    const auto i = static_cast<std::size_t>(index);
    return i < mem.ROM.size() ? mem.ROM[i] : pastEnd;
}

int EepromByteAt(const CodeMemory& mem, int index) {
    const auto i = static_cast<std::size_t>(index);
    return i < mem.EEPROM.size() ? mem.EEPROM[i] : 0xFF;
}

bool WriteLines(const std::string& path, const std::optional<std::vector<std::string>>& lines,
                Prompter& prompter) {
    if (lines && WriteTextLinesAtomic(path, *lines)) return true;
    ShowMessage(prompter, MsgKind::Error, kSaveHexError);
    return false;
}

} // namespace

std::string CheckSum(std::string_view body) {
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
        const int v = VerifyHEX(body.substr(i, 2));
        if (v > 0) sum += static_cast<unsigned>(v);
    }
    return MyIntToHex(static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF), 2);
}

std::string PaddedIdText32(const std::string& idText) {
    if (idText.size() >= 8) return idText;
    return std::string(8 - idText.size(), 'F') + idText;
}

std::optional<std::vector<std::string>>
BuildINHX8MLines(const CodeMemory& mem, const ChipRecord& chip, const ProgrammingDataSize& size) {
    std::vector<std::string> lines;
    const int pastEndHigh = chip.WordMask == 0xFFF ? 0x0F : 0x3F;
    const int pastEndWord = 0xFF | (pastEndHigh << 8);

    // The 16-bit address field cannot hold more: such data does not fit this form.
    if (2 * size.RomWordsToProgram > 0x10000) return std::nullopt;
    // The 16F54 and 16F57 keep their ID right behind the ROM: blank words written past the ROM's
    // end would lie where the ID goes and be read back in its place (a ROM of no multiple of 32
    // words), so their ROM records stop at the end of ROM, the last one shorter if need be.
    const int romWords = chip.Is16F54or57
                             ? std::min(size.RomWordsToProgram, std::max(chip.ROMsize, 0))
                             : size.RomWordsToProgram;
    for (int w = 0; w < romWords; w += 8) {
        const int words = std::min(8, romWords - w);
        Record r(2 * words, 2 * w, 0);
        for (int k = 0; k < words; ++k)
            r.word(RomWordAt(mem, w + k, pastEndWord));
        lines.push_back(r.finish());
    }

    if (chip.WordMask == 0x3FFF || chip.Is16F54or57) {
        const int eepromBase = chip.Is16F54or57 ? 2 * chip.ROMsize : 0x4200;
        const int idAddress = chip.Is16F54or57 ? 2 * chip.ROMsize : 0x4000;
        if (eepromBase + 2 * size.EepromBytesToProgram > 0x10000 || idAddress + 8 > 0x10000)
            return std::nullopt;
        for (int b = 0, address = eepromBase; b < size.EepromBytesToProgram;
             b += 8, address += 16) {
            Record r(16, address, 0);
            for (int k = 0; k < 8; ++k)
                r.word(EepromByteAt(mem, b + k));
            lines.push_back(r.finish());
        }
        if (mem.IdText.size() < 4) return std::nullopt;
        Record id(8, idAddress, 0);
        for (int k = 0; k < 4; ++k) {
            const auto digit = IdDigit(mem.IdText[static_cast<std::size_t>(k)]);
            if (!digit) return std::nullopt;
            id.word(*digit);
        }
        lines.push_back(id.finish());
    }

    Record fuse1(2, chip.WordMask == 0xFFF ? 0x1FFE : 0x400E, 0);
    fuse1.word(mem.Fuse[0]);
    lines.push_back(fuse1.finish());
    if (chip.FuseCount == 2) {
        Record fuse2(2, 0x4010, 0);
        fuse2.word(mem.Fuse[1]);
        lines.push_back(fuse2.finish());
    }
    lines.emplace_back(kEndRecord);
    return lines;
}

std::optional<std::vector<std::string>>
BuildINHX32Lines(const CodeMemory& mem, const ChipRecord& chip, const ProgrammingDataSize& size) {
    std::vector<std::string> lines;
    lines.push_back(UpperAddressRecord(0x0000));
    // ROM beyond byte address 0xFFFF (chips of more than 32K words) goes under the following
    // upper addresses instead of wrapping onto the start of ROM.
    for (int w = 0; w < size.RomWordsToProgram; w += 8) {
        const int byteAddress = 2 * w;
        if (byteAddress > 0 && byteAddress % 0x10000 == 0)
            lines.push_back(UpperAddressRecord(byteAddress >> 16));
        Record r(16, byteAddress & 0xFFFF, 0);
        for (int k = 0; k < 8; ++k)
            r.word(RomWordAt(mem, w + k, 0xFFFF));
        lines.push_back(r.finish());
    }

    lines.push_back(UpperAddressRecord(0x0020));
    const std::string id = PaddedIdText32(mem.IdText);
    Record idRecord(8, 0, 0);
    for (int k = 0; k < 8; ++k) {
        const auto digit = IdDigit(id[static_cast<std::size_t>(k)]);
        if (!digit) return std::nullopt;
        idRecord.byte(*digit);
    }
    lines.push_back(idRecord.finish());

    lines.push_back(UpperAddressRecord(0x0030));
    // Every configuration word the chip has, at least the four of the smallest chips: a read-back
    // saved with fewer would verify wrong against the chip it came from.
    const int fuseWords = std::clamp(chip.FuseCount, 4, kMaxFuseWords);
    Record config(2 * fuseWords, 0, 0);
    for (int k = 0; k < fuseWords; ++k)
        config.word(mem.Fuse[static_cast<std::size_t>(k)]);
    lines.push_back(config.finish());

    if (size.EepromBytesToProgram != 0) {
        lines.push_back(UpperAddressRecord(0x00F0));
        for (int b = 0; b < size.EepromBytesToProgram; b += 16) {
            Record r(16, b, 0);
            for (int k = 0; k < 16; ++k)
                r.byte(EepromByteAt(mem, b + k));
            lines.push_back(r.finish());
        }
    }
    lines.emplace_back(kEndRecord);
    return lines;
}

bool SaveINHX8MFile(const std::string& path, const CodeMemory& mem, const ChipRecord& chip,
                    const ProgrammingDataSize& size, Prompter& prompter) {
    return WriteLines(path, BuildINHX8MLines(mem, chip, size), prompter);
}

bool SaveINHX32File(const std::string& path, CodeMemory& mem, const ChipRecord& chip,
                    const ProgrammingDataSize& size, Prompter& prompter) {
    if (!WriteLines(path, BuildINHX32Lines(mem, chip, size), prompter)) return false;
    mem.IdText = PaddedIdText32(mem.IdText);
    return true;
}

bool SaveHexFileForChip(const std::string& path, CodeMemory& mem, const ChipRecord& chip,
                        const ProgrammingDataSize& size, Prompter& prompter) {
    if (chip.Is16Bit()) return SaveINHX32File(path, mem, chip, size, prompter);
    return SaveINHX8MFile(path, mem, chip, size, prompter);
}

} // namespace bw
