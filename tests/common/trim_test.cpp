#include <gtest/gtest.h>

#include "common/trim.h"

namespace bw {
namespace {

// The settings files, the serial number scheme and ports.conf all read their values through it.
TEST(Trim, TakesBlanksOffBothEndsOnly) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"value", "value"},
        {"  key = value \r", "key = value"},
        {"\tC:\\some dir\\file.hex\t", "C:\\some dir\\file.hex"},
        {"\r\nx\n", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Trim(c.text), c.trimmed) << '"' << c.text << '"';
}

} // namespace
} // namespace bw
