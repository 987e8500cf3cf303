#include "codemem/hex_reader.h"

#include <algorithm>

namespace bw {

HexFileContent BlankHexFileContent(const ChipRecord& chip) {
    HexFileContent c;
    c.ROM.assign(static_cast<std::size_t>(std::max(chip.ROMsize, 0)), chip.WordMask);
    c.EEPROM.assign(static_cast<std::size_t>(std::max(chip.EEPROMsize, 0)), 255);
    c.IdText = "FFFFFFFF";
    c.Fuse = chip.FUSEblank;
    return c;
}

int ScanHexFile(const std::vector<std::string>&) { return -1; }
int NewExtractROMData(const std::vector<std::string>&, const ChipRecord&, std::vector<int>&) {
    return -1;
}
int NewExtractEEPROMData(const std::vector<std::string>&, const ChipRecord&, bool,
                         std::vector<int>&) {
    return -1;
}
int NewExtractIDData(const std::vector<std::string>&, const ChipRecord&, std::string&) {
    return -1;
}
int NewExtractFuseData(const std::vector<std::string>&, const ChipRecord&,
                       std::array<int, kMaxFuseWords>&) {
    return -1;
}
std::optional<HexFileContent> ReadHexLines(const std::vector<std::string>&, const ChipRecord& chip,
                                           bool, Prompter&) {
    return BlankHexFileContent(chip);
}
std::optional<HexFileContent> LoadTheHexFile(const std::string&, const ChipRecord& chip, bool,
                                             Prompter&) {
    return BlankHexFileContent(chip);
}
void ApplyHexFile(const HexFileContent&, bool, const ChipRecord&, CodeMemory&) {}

} // namespace bw
