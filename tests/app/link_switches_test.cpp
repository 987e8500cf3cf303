// The link acts on the switches of the Options menu as their menu items stand at that moment,
// however they were last set: a click, the settings file, a chip that needs ICSP, or the Auto
// Update question of the fuse editor.

#include <deque>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/proj_model.h"
#include "support/hex_lines.h"
#include "support/link_doubles.h"
#include "support/manual_scheduler.h"
#include "support/no_dialogs.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

namespace bw {
namespace {

// Two chips whose power sequence ICSP Mode changes (2 becomes 1); the second is ICSP only.
std::string ChipRecordText(const std::string& name, bool icspOnly) {
    return "CHIPNAME=" + name +
           "\nINCLUDE=Y\nSOCKETIMAGE=18PIN\nERASEMODE=1\nFLASHCHIP=Y\n"
           "POWERSEQUENCE=VCCVPP2\nPROGRAMDELAY=50\nPROGRAMTRIES=1\nOVERPROGRAM=0\n"
           "CORETYPE=BIT14_A\nROMSIZE=0400\nEEPROMSIZE=0040\nFUSEBLANK=3FFF\nCPWARN=N\n"
           "CALWORD=N\nBANDGAP=N\nICSPONLY=" +
           (icspOnly ? "Y" : "N") +
           "\nCHIPID=0560\n"
           "LIST1 FUSE1 \"Oscillator\" \"EXTRC\"=3FFF \"LP\"=3FFC \"XT\"=3FFD \"HS\"=3FFE\n\n";
}

class SwitchOwners : public testing::Test {
  protected:
    SwitchOwners() {
        std::ofstream(dir.file("chipinfo.cid"))
            << ChipRecordText("16F84B", false) << ChipRecordText("16F84C", true);
        WriteHex(0x2800);
    }

    // The data file: one ROM word, and fuses that are not the erased ones (no question).
    void WriteHex(int word) {
        std::ofstream(dir.file("data.hex"), std::ios::binary | std::ios::trunc)
            << test::Rec(0x0000, 0, {word & 0xFF, word >> 8}) << "\r\n"
            << test::Rec(0x400E, 0, {0xF1, 0x3F}) << "\r\n"
            << test::kEnd << "\r\n";
    }

    // A program with the chip selected and the port open, as after its start.
    std::unique_ptr<ProjModel> Started(const std::string& chip, bool loadData = false) {
        auto m = std::make_unique<ProjModel>(ProgramPaths{dir.dir(), dir.dir()}, prompter, dialogs,
                                             dialogs, port, clock, view);
        EXPECT_TRUE(m->LoadChipList());
        EXPECT_GE(m->SelectChipByName(chip), 0);
        if (loadData) {
            dialogs.openAnswer = dir.file("data.hex");
            m->LoadButtClick(); // the file list holds what the open dialog gave
        }
        EXPECT_TRUE(m->Link().ActivateSerialPort(1));
        return m;
    }

    test::TempDir dir;
    test::ManualScheduler clock; // never moved: no wait and no watchdog tick ever ends
    test::FakePort port{clock};
    test::ScriptedPrompter prompter;
    test::NoDialogs dialogs;
    LinkView view;
};

TEST_F(SwitchOwners, IcspModeIsReadFromItsMenuItemHoweverItWasSet) {
    struct Case {
        const char* how;
        const char* chip;
        std::function<void(ProjModel&)> set;
        bool icsp;
    };
    const Case cases[] = {
        {"untouched", "16F84B", [](ProjModel&) {}, false},
        {"menu click", "16F84B", [](ProjModel& m) { m.ICSPMode1Click(); }, true},
        {"two menu clicks", "16F84B",
         [](ProjModel& m) {
             m.ICSPMode1Click();
             m.ICSPMode1Click();
         },
         false},
        {"the command line's switch", "16F84B", [](ProjModel& m) { m.SetICSPMode(true); }, true},
        {"a chip that needs it", "16F84C", [](ProjModel&) {}, true},
        {"another chip after it", "16F84C",
         [](ProjModel& m) { m.ChipSelectChange(m.SelectChipByName("16F84B")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const auto model = Started(c.chip);
        ProjModel& fresh = *model;
        c.set(fresh);
        ASSERT_EQ(fresh.ICSPMode1Checked(), c.icsp);
        port.sent.clear();
        fresh.ReadButtClick();
        ASSERT_GT(port.sent.size(), 9u);
        EXPECT_EQ(port.sent[9], c.icsp ? 1 : 2);
    }
}

TEST_F(SwitchOwners, ProgramReloadsTheFilesOnlyWhileAutoUpdateFilesIsChecked) {
    struct Case {
        const char* how;
        std::function<void(ProjModel&, test::ScriptedPrompter&)> set;
        bool reloads;
    };
    const Case cases[] = {
        {"checked by default", [](ProjModel&, test::ScriptedPrompter&) {}, true},
        {"menu click", [](ProjModel& m, test::ScriptedPrompter&) { m.AutoUpdateFiles1Click(); },
         false},
        {"settings file",
         [](ProjModel& m, test::ScriptedPrompter&) {
             Settings s = m.CurrentSettings();
             s.AutoUpdateFiles1 = false;
             m.ApplySettings(s);
         },
         false},
        {"the fuse editor's question answered Yes",
         [](ProjModel& m, test::ScriptedPrompter& p) {
             p.answers = {MsgAnswer::Yes};
             m.FuseButtClick();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        prompter.answers.clear();
        WriteHex(0x2800);
        const auto model = Started("16F84B", true);
        ProjModel& fresh = *model;
        ASSERT_EQ(fresh.Memory().ROM.at(0), 0x2800);
        c.set(fresh, prompter);
        EXPECT_EQ(fresh.AutoUpdateFiles1Checked(), c.reloads);
        WriteHex(0x2801);
        fresh.ProgButtClick();
        EXPECT_EQ(fresh.Memory().ROM.at(0), c.reloads ? 0x2801 : 0x2800);
    }
}

} // namespace
} // namespace bw
