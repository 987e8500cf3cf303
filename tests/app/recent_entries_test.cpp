#include <gtest/gtest.h>

#include <set>

#include "app/recent_entries.h"

namespace bw {
namespace {

FileExistsFn Files(std::set<std::string> names) {
    return [names = std::move(names)](const std::string& path) { return names.count(path) > 0; };
}

TEST(RecentEntries, CheckFileNames) {
    const FileExistsFn exists = Files({"a.hex", "b.hex", "c.hex", "?x"});
    const struct {
        const char* entry;
        bool ok;
    } cases[] = {
        {"a.hex", true},
        {"b.hex+c.hex", true},
        {"a.hex+b.hex+c.hex", true},
        {"?", false},
        {"", false},
        {"x.hex", false},
        {"a.hex+y.hex", false},
        {"a.hex+", false},
        {"+a.hex", false},
        {"a.hex++b.hex", false},
        {"?x", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckFileNames(c.entry, exists), c.ok) << c.entry;
}

TEST(RecentEntries, CleanUpMovesOnlyLeadingEmptiesAway) {
    const FileExistsFn exists = Files({"a.hex", "b.hex", "c.hex", "d.hex", "x.hex"});
    const struct {
        RecentEntries in, out;
    } cases[] = {
        {{"?", "a.hex", "?", "b.hex+c.hex"}, {"a.hex", "?", "b.hex+c.hex", "?"}},
        {{"x.hex+y.hex", "?", "?", "?"}, {"?", "?", "?", "?"}},
        {{"a.hex", "?", "b.hex", "?"}, {"a.hex", "?", "b.hex", "?"}},
        {{"?", "?", "?", "d.hex"}, {"d.hex", "?", "?", "?"}},
        {{"gone.hex", "", "a.hex", "gone.hex"}, {"a.hex", "?", "?", "?"}},
        {{"a.hex", "b.hex", "c.hex", "d.hex"}, {"a.hex", "b.hex", "c.hex", "d.hex"}},
        {{"?", "?", "?", "?"}, {"?", "?", "?", "?"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanRecentEntries(c.in, exists), c.out) << c.in[0];
}

TEST(RecentEntries, SplitAtPlus) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitRecentEntry("a+b+c"), (V{"a", "b", "c"}));
    EXPECT_EQ(SplitRecentEntry("a"), (V{"a"}));
    EXPECT_EQ(SplitRecentEntry("a+"), (V{"a", ""}));
    EXPECT_EQ(SplitRecentEntry(""), (V{""}));
}

} // namespace
} // namespace bw
