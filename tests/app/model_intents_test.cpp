// The model's intents for front ends without widgets: each runs the handler of its button, and an
// intent that carries a dialog's answer answers that dialog for its own call only.

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "app/proj_model.h"
#include "link/debug_vector.h"
#include "support/link_doubles.h"
#include "support/manual_scheduler.h"
#include "support/no_dialogs.h"
#include "support/recording_view.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace bw {
namespace {

class ModelIntents : public testing::Test {
  protected:
    ModelIntents() {
        std::filesystem::copy_file(std::string(BW_SOURCE_DIR) + "/resources/chipinfo.cid",
                                   dir.file("chipinfo.cid"));
    }

    // The chip selected and the port open; nothing answers on the line and time stands still,
    // so a command that starts stays under way.
    std::unique_ptr<ProjModel> Started(const std::string& chip) {
        auto m = std::make_unique<ProjModel>(ProgramPaths{dir.dir(), dir.dir()}, prompter, dialogs,
                                             dialogs, port, clock, view);
        EXPECT_TRUE(m->LoadChipList());
        EXPECT_GE(m->SelectChipByName(chip), 0);
        EXPECT_TRUE(m->Link().ActivateSerialPort(1));
        port.sent.clear();
        return m;
    }
    bool Refused(LinkOperation op) const {
        return view.finished.size() == 1 && view.finished[0].op == op &&
               view.finished[0].outcome == LinkOutcome::Refused;
    }

    test::TempDir dir;
    test::ManualScheduler clock;
    test::FakePort port{clock};
    test::ScriptedPrompter prompter;
    test::NoDialogs dialogs; // the front end cancels the erase and the debug dialogs
    test::RecordingView view;
};

TEST_F(ModelIntents, BlankCheckAndEraseAnswerTheEraseDialogThemselves) {
    const std::string eraseQuestion = "This will totally erase the chip.";
    {
        SCOPED_TRACE("the Blank button: the front end's dialog is cancelled");
        const auto m = Started("16F84A");
        m->BlankButtClick();
        EXPECT_TRUE(Refused(LinkOperation::Blank));
        EXPECT_TRUE(port.sent.empty());
    }
    view.finished.clear();
    {
        SCOPED_TRACE("BlankCheck: checks without a question");
        const auto m = Started("16F84A");
        m->BlankCheck();
        EXPECT_TRUE(view.finished.empty());
        EXPECT_FALSE(port.sent.empty());
        EXPECT_TRUE(prompter.asked.empty());
    }
    {
        SCOPED_TRACE("Erase: asks to erase; after a No the Blank button asks its dialog again");
        const auto m = Started("16F84A");
        prompter.answers = {MsgAnswer::No};
        m->Erase();
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text.rfind(eraseQuestion, 0), 0u) << prompter.asked[0].text;
        EXPECT_TRUE(Refused(LinkOperation::Erase));
        view.finished.clear();
        m->BlankButtClick();
        EXPECT_TRUE(Refused(LinkOperation::Blank));
        EXPECT_EQ(prompter.asked.size(), 1u);
        EXPECT_TRUE(port.sent.empty());
    }
}

TEST_F(ModelIntents, WriteDebugVectorWritesTheAddressItIsGiven) {
    const auto m = Started("18F452");
    m->WriteDebugClick(); // the front end's dialog is cancelled: no question, nothing sent
    EXPECT_TRUE(Refused(LinkOperation::DebugWrite));
    EXPECT_TRUE(prompter.asked.empty());
    view.finished.clear();

    m->WriteDebugVector("1A2");
    ASSERT_EQ(prompter.asked.size(), 1u);
    const std::string code = MakeDebugVector("1A2").CodeText;
    EXPECT_NE(prompter.asked[0].text.find(code), std::string::npos) << prompter.asked[0].text;
    EXPECT_NE(code, MakeDebugVector("0000").CodeText);
    EXPECT_TRUE(view.finished.empty());
    EXPECT_FALSE(port.sent.empty());
}

TEST_F(ModelIntents, AutoProgramStartsOnceAndStopsOnce) {
    const auto m = Started("16F84A");
    EXPECT_FALSE(m->StartAutoProgram()) << "nothing to program";
    EXPECT_FALSE(m->Screen().AutoProgramChecked);
    m->Memory().ROM.assign(0x400, 0x3FFF);
    ASSERT_FALSE(m->Memory().empty());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(m->StartAutoProgram()) << "start " << i + 1;
        EXPECT_TRUE(m->Screen().AutoProgramChecked);
    }
    for (int i = 0; i < 2; ++i) {
        m->StopAutoProgram();
        EXPECT_FALSE(m->Screen().AutoProgramChecked) << "stop " << i + 1;
    }
}

} // namespace
} // namespace bw
