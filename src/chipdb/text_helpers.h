#pragma once
// The small text scanners the chip configuration file is read with. Their exact handling of
// blanks and control characters is part of the file's grammar.

#include <optional>
#include <string>
#include <string_view>

namespace bw {

// The text without any character whose code is below 33 or above 127.
std::string TrimSpaces(std::string_view text);

// TrimSpaces, then a-z turned to upper case: the form key lines are checked and kept in.
std::string NormaliseKeyLine(std::string_view text);

// a-z turned to upper case; every other character kept.
std::string UpperCase(std::string_view text);

// Skips leading characters with codes up to 32, takes the word up to the next space and leaves
// text holding everything from that space on (the space included), or nothing when the word
// reached the end. A character below 32 inside the word spoils it: the result is empty and text
// is left as it was.
std::string ExtractNextWord(std::string& text);

// Skips leading blanks (codes below 33 or above 127); a double-quoted name is taken out of text
// together with its quotes and the blanks after it. Without an opening quote, without a closing
// quote, or for an empty name the result is empty and text keeps what follows the leading blanks.
std::string ExtractItemName(std::string& text);

// A whole number in decimal: one or more digits 0-9 and nothing else, at most INT_MAX.
std::optional<int> ParseWholeNumber(std::string_view text);

} // namespace bw
