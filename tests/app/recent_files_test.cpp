#include "app/recent_files.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

const RecentEntries kNone{"?", "?", "?", "?"};

TEST(AddToRecentFileNamesMenu, Table) {
    struct Case {
        RecentEntries before;
        const char* name;
        bool merged;
        std::size_t files;
        RecentEntries after;
    };
    const Case cases[] = {
        // a load pushes the others down; the last one drops out
        {{"/d/a.hex", "/d/b.hex", "/d/c.hex", "/d/d.hex"},
         "/d/e.hex",
         false,
         1,
         {"/d/e.hex", "/d/a.hex", "/d/b.hex", "/d/c.hex"}},
        // loading what entry 1 already is moves nothing
        {{"/d/a.hex", "/d/b.hex", "?", "?"},
         "/d/a.hex",
         false,
         1,
         {"/d/a.hex", "/d/b.hex", "?", "?"}},
        // a name in entries 2 to 4 is not removed
        {{"/d/a.hex", "/d/b.hex", "?", "?"},
         "/d/b.hex",
         false,
         1,
         {"/d/b.hex", "/d/a.hex", "/d/b.hex", "?"}},
        // a merge joins entry 1
        {{"/d/a.hex", "?", "?", "?"}, "/d/b.hex", true, 2, {"/d/a.hex+/d/b.hex", "?", "?", "?"}},
        // a merge that is the only file (into empty memory) counts as a load
        {{"/d/a.hex", "?", "?", "?"}, "/d/b.hex", true, 1, {"/d/b.hex", "/d/a.hex", "?", "?"}},
        {kNone, "/d/a.hex", false, 1, {"/d/a.hex", "?", "?", "?"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddToRecentFileNamesMenu(c.before, c.name, c.merged, c.files), c.after) << c.name;
}

TEST(MoveRecentEntryToTop, EntriesAboveMoveDown) {
    const RecentEntries e{"1", "2", "3", "4"};
    EXPECT_EQ(MoveRecentEntryToTop(e, 2), (RecentEntries{"3", "1", "2", "4"}));
    EXPECT_EQ(MoveRecentEntryToTop(e, 3), (RecentEntries{"4", "1", "2", "3"}));
    EXPECT_EQ(MoveRecentEntryToTop(e, 0), e);
    EXPECT_EQ(MoveRecentEntryToTop(e, 7), e);
}

TEST(RecentFileCaption, NamesWithoutDirectoriesCutTo80) {
    EXPECT_EQ(RecentFileCaption("?"), "");
    EXPECT_EQ(RecentFileCaption("/x/a.hex+/y/b.hex+c.hex"), " a.hex b.hex c.hex");
    const std::string longName = "/d/" + std::string(50, 'n') + ".hex";
    const std::string caption = RecentFileCaption(longName + "+" + longName);
    EXPECT_EQ(caption.size(), 80u);
    EXPECT_EQ(caption.substr(0, 10), " nnnnnnnnn");
}

TEST(RecentEntryParts, FileListAndDataDirectory) {
    EXPECT_TRUE(SetFileNamesListFromFile("?").empty());
    EXPECT_EQ(SetFileNamesListFromFile("/a/x.hex+/b/y.hex"),
              (std::vector<std::string>{"/a/x.hex", "/b/y.hex"}));
    EXPECT_EQ(DataDirectoryOfEntry("/a/x.hex+/b/y.hex"), "/b/");
    EXPECT_EQ(DataDirectoryOfEntry("?"), "");
    EXPECT_EQ(DataDirectoryOfEntry("plain.hex"), "");
}

TEST(MainWindowCaption, TitleThenFileNamesInAngleBrackets) {
    const std::string title = "Birch-A v140904 ";
    EXPECT_EQ(MainWindowCaption(title, {}), title);
    EXPECT_EQ(MainWindowCaption(title, {"/d/a.hex", "/e/b.hex", "c.hex"}),
              "Birch-A v140904  <a.hex> <b.hex> <c.hex>");
    const std::string caption =
        MainWindowCaption(title, {"/d/" + std::string(40, 'a'), "/d/" + std::string(40, 'b')});
    EXPECT_EQ(caption.size(), 80u);
    EXPECT_EQ(caption.back(), 'b');
}

} // namespace
} // namespace bw
