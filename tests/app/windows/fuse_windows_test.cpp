// The fuse editor's ID field and the value window's rows, as data.

#include <gtest/gtest.h>

#include "app/windows/fuse_edit_form.h"
#include "app/windows/fuse_value_window.h"

namespace bw {
namespace {

TEST(FuseEditForm, IdFieldIsCompletedWithFOnBothEnds) {
    struct Case {
        std::string text;
        int maxLength;
        std::string activated; // F added at the end
        std::string closed;    // F put in front
    } cases[] = {
        {"12", 4, "12FF", "FF12"},
        {"", 8, "FFFFFFFF", "FFFFFFFF"},
        {"ABCD", 4, "ABCD", "ABCD"},
        {"1", 8, "1FFFFFFF", "FFFFFFF1"},
    };
    for (const Case& c : cases) {
        FuseEditForm form;
        form.IDedit = c.text;
        form.FormActivate(c.maxLength);
        EXPECT_EQ(form.IDedit, c.activated) << c.text;
        form.IDedit = c.text;
        form.FormClose(c.maxLength);
        EXPECT_EQ(form.IDedit, c.closed) << c.text;
    }
}

TEST(FuseEditForm, DefaultButtonAndKeyFilter) {
    FuseOptionLists lists;
    lists[3].options = {{"A", "3FFF"}, {"B", "3FFE"}};
    lists[3].selected = 1;
    FuseEditForm form;
    form.IDedit = "12";
    form.DefButtClick(lists, 8);
    EXPECT_EQ(form.IDedit, "FFFFFFFF");
    EXPECT_EQ(lists[3].selected, 0);
    form.DefButtClick(lists, 4);
    EXPECT_EQ(form.IDedit, "FFFF");

    std::string typed;
    for (const char key : std::string("a1g F\b\r9z"))
        if (const auto taken = FuseEditForm::IDeditKeyPress(key)) typed += *taken;
    EXPECT_EQ(typed, "A1F\b\r9");
}

TEST(FuseValueWindow, ShowLabelsForFusesAndCalibration) {
    FuseValueWindow window;
    window.ShowLabels(1, true);
    EXPECT_EQ(window.Caption, "CAL Value(s)");
    EXPECT_EQ(window.Labels[0], "CAL 1");
    EXPECT_EQ(window.Labels[1], "CAL 2");
    EXPECT_EQ(window.Labels[2], "Fuse 3");
    EXPECT_EQ(window.VisibleRows, 2);
    window.ShowLabels(6, false);
    EXPECT_EQ(window.Caption, "Fuse Value(s)");
    EXPECT_EQ(window.Labels[0], "Fuse 1");
    EXPECT_EQ(window.VisibleRows, 7);
    window.ShowLabels(-1, false); // a chip without fuse words
    EXPECT_EQ(window.VisibleRows, 0);
}

} // namespace
} // namespace bw
