// The MPLAB menu's decisions and the about box's lines.

#include <gtest/gtest.h>

#include "common/version.h"

#include <set>

#include "app/about_text.h"
#include "app/mplab_menu.h"
#include "support/scripted_prompter.h"

namespace bw::test {
namespace {

FileExistsFn Files(std::set<std::string> present) {
    return [present](const std::string& path) { return present.count(path) > 0; };
}

TEST(MplabMenu, FirstRunStartShowsTheInvalidPathTextExceptDuringStartUp) {
    MplabMenu menu;
    menu.Restore("none", false, Files({}));
    EXPECT_FALSE(menu.Path1Checked());
    ScriptedPrompter prompter(Unscripted::Fail);
    EXPECT_EQ(menu.Start1Click(prompter, true, Files({})), std::nullopt);
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(menu.Start1Click(prompter, false, Files({})), std::nullopt);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].kind, MsgKind::Error);
    EXPECT_EQ(prompter.asked[0].text, "The path for this file is invalid");
}

TEST(MplabMenu, PathChoiceSetsThePathOnlyForAFileThatExists) {
    MplabMenu menu;
    menu.Restore("none", true, Files({}));
    ScriptedPrompter prompter(Unscripted::Fail);
    menu.PathChosen("/gone/mplab", prompter, Files({}));
    EXPECT_EQ(menu.MplabPath(), "none");
    EXPECT_FALSE(menu.Path1Checked());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "The path for this file is invalid");

    menu.PathChosen("/opt/ide/bin/ide", prompter, Files({"/opt/ide/bin/ide"}));
    EXPECT_EQ(menu.MplabPath(), "/opt/ide/bin/ide");
    EXPECT_TRUE(menu.Path1Checked());
    EXPECT_EQ(menu.Start1Click(prompter, false, Files({"/opt/ide/bin/ide"})), "/opt/ide/bin/ide");
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_TRUE(menu.mplabAuto1Checked());
    menu.mplabAuto1Click();
    EXPECT_FALSE(menu.mplabAuto1Checked());
}

// The start-up checks Path when the file is there and never takes the mark away.
TEST(MplabMenu, RestoreChecksPathButNeverUnchecksIt) {
    MplabMenu menu;
    menu.Restore("/usr/bin/ide", false, Files({"/usr/bin/ide"}));
    EXPECT_TRUE(menu.Path1Checked());
    menu.Restore("/usr/bin/ide", false, Files({}));
    EXPECT_TRUE(menu.Path1Checked());
}

TEST(AboutText, NamesTheModelAndEndsEveryLineInCr) {
    const std::string cedar = AboutText(3);
    EXPECT_EQ(cedar.rfind("Kestrel Cedar PICmicro Programmer\r\rv140904 \r\rProtocol: P018\r\r", 0),
              0u);
    EXPECT_NE(cedar.find("\r\rMPLAB\u00AE is a registered trademark of Microchip\r"),
              std::string::npos);
    EXPECT_EQ(cedar.back(), '\r');
    EXPECT_NE(cedar.find(std::string("\r\rBurnwell ") + kProgramVersion + " for Linux\r"),
              std::string::npos);
    for (const auto& [model, name] : std::vector<std::pair<int, std::string>>{{0, "Alder"},
                                                                              {1, "Birch-A"},
                                                                              {2, "Birch-BC"},
                                                                              {4, "Hazel"},
                                                                              {5, "Rowan"},
                                                                              {9, "Rowan"},
                                                                              {-1, "Rowan"}})
        EXPECT_EQ(AboutText(model).rfind("Kestrel " + name + " PICmicro", 0), 0u) << model;
}

} // namespace
} // namespace bw::test
