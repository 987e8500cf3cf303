#include "chipdb/text_helpers.h"

#include <climits>

namespace bw {

namespace {
unsigned Code(char c) {
    return static_cast<unsigned char>(c);
}
bool IsBlank(char c) {
    return Code(c) < 33 || Code(c) > 127;
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string TrimSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c)) out += c;
    return out;
}

std::string NormaliseKeyLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c)) out += Upper(c);
    return out;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = Upper(c);
    return out;
}

std::string ExtractNextWord(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && Code(text[i]) <= 32)
        ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') {
        if (Code(text[i]) < 32) return {};
        ++i;
    }
    std::string word = text.substr(start, i - start);
    text.erase(0, i);
    return word;
}

std::string ExtractItemName(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const auto fail = [&]() {
        text.erase(0, i);
        return std::string();
    };
    if (i >= text.size() || text[i] != '"') return fail();
    const std::size_t close = text.find('"', i + 1);
    if (close == std::string::npos || close == i + 1) return fail();
    std::string name = text.substr(i + 1, close - i - 1);
    std::size_t rest = close + 1;
    while (rest < text.size() && IsBlank(text[rest]))
        ++rest;
    text.erase(0, rest);
    return name;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace bw
