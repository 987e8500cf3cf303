#include "chipdb/chip_list_check.h"

#include "chipdb/chip_keys.h"
#include "chipdb/chip_record.h"
#include "chipdb/text_helpers.h"
#include "common/hex_text.h"

namespace bw {

namespace {

bool IsFourHexDigits(std::string_view v) {
    return v.size() == 4 && VerifyHEX(v) >= 0;
}

// One list line: LISTn FUSEm "title" "name"=value ... with n == expectedList.
bool ListLineValid(const std::string& line, int expectedList, int fuseCount) {
    std::string text = line;
    const std::string word1 = UpperCase(ExtractNextWord(text));
    const auto list = ParseWholeNumber(std::string_view(word1).substr(4));
    if (!list || *list < 1 || *list > kMaxLists || *list != expectedList) return false;

    // Only FUSE names a fuse word; any other prefix would make the options act on a word the
    // chip may not have.
    const std::string word2 = UpperCase(ExtractNextWord(text));
    if (word2.size() < 4 || word2.compare(0, 4, "FUSE") != 0) return false;
    const auto fuse = ParseWholeNumber(std::string_view(word2).substr(4));
    if (!fuse || *fuse < 1 || *fuse > fuseCount) return false;

    if (ExtractItemName(text).empty() || text.empty()) return false;
    while (!text.empty()) {
        const std::string name = ExtractItemName(text);
        if (name.empty() || name.find('&') != std::string::npos) return false;
        if (text.empty() || text[0] != '=') return false;
        text.erase(0, 1);
        const std::string value = ExtractNextWord(text);
        if (value.size() == 4) {
            if (!IsFourHexDigits(value)) return false;
        } else if (value.size() == 9) {
            if (value[4] != '&' || fuseCount != 2) return false;
            if (!IsFourHexDigits(value.substr(0, 4)) || !IsFourHexDigits(value.substr(5)))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool IsListLine(const std::string& line) {
    std::string text = line;
    return UpperCase(ExtractNextWord(text)).starts_with("LIST");
}

int SyntaxCheckChipList(std::vector<std::string>& lines, std::string* entryName) {
    std::string name;
    int position = 0;
    int nextList = 1;
    int fuseCount = 0;
    const auto fault = [&](std::size_t index) {
        if (entryName) *entryName = name;
        return static_cast<int>(index);
    };
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (position >= kKeyLineCount) {
            if (!IsListLine(lines[index])) {
                // The closing line: its content is not examined.
                position = 0;
                nextList = 1;
                fuseCount = 0;
                continue;
            }
            if (!ListLineValid(lines[index], nextList, fuseCount)) return fault(index);
            ++nextList;
            ++position;
            continue;
        }
        std::string& line = lines[index];
        line = NormaliseKeyLine(line);
        const auto key = static_cast<ChipKey>(position);
        const std::string_view keyText = KeyText(key);
        if (!line.starts_with(keyText)) return fault(index);
        const std::string_view value = std::string_view(line).substr(keyText.size());
        if (!KeyValueValid(key, value)) return fault(index);
        if (key == ChipKey::CHIPNAME) name = value;
        if (key == ChipKey::FUSEBLANK) fuseCount = static_cast<int>(value.size() / 4);
        ++position;
    }
    if (entryName) *entryName = name;
    return -1;
}

std::string SyntaxErrorMessage(const std::string& entryName, int lineIndex,
                               const std::string& lineText) {
    return "Chip configuration file contains syntax errors.\r\r" + entryName + "  Line " +
           std::to_string(lineIndex) + "  " + lineText;
}

} // namespace bw
