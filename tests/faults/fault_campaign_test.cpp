// The fault campaign: every operation, every step of it (each command the host sends in a clean
// run), and at that step silence, noise in front of the reply, the reply split into single
// bytes, and a wrong reply. The program must end in the documented reaction, never hang, and
// keep the chip record, the switches and the code memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "campaign_run.h"

namespace bw::test {
namespace {

struct Campaign {
    std::vector<OpSpec> ops;
    std::vector<CleanRun> clean;
};

// Built once: the clean runs give the steps the cases are made of.
const Campaign& TheCampaign() {
    static const Campaign campaign = [] {
        Campaign c;
        c.ops = CampaignOperations();
        for (const auto& op : c.ops)
            c.clean.push_back(RunClean(op));
        return c;
    }();
    return campaign;
}

struct Case {
    std::size_t op;
    std::size_t step;
    FaultKind kind;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    const Campaign& c = TheCampaign();
    for (const FaultKind kind :
         {FaultKind::Silence, FaultKind::Garbage, FaultKind::Split, FaultKind::Wrong})
        for (std::size_t op = 0; op < c.ops.size(); ++op)
            for (std::size_t step = 0; step < c.clean[op].steps.size(); ++step)
                cases.push_back({op, step, kind});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    const Step& s = TheCampaign().clean[c.op].steps[c.step];
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s_%s_step%02zu_cmd%d_n%d", FaultKindLabel(c.kind),
                  TheCampaign().ops[c.op].label.c_str(), c.step, s.command, s.nth);
    return buf;
}

std::string Joined(const std::vector<std::string>& messages) {
    std::string out;
    for (const auto& m : messages) {
        std::string shown = m;
        for (char& ch : shown)
            if (ch == '\r') ch = '|';
        out += "[" + shown + "] ";
    }
    return out;
}

class FaultCampaign : public ::testing::TestWithParam<Case> {
  public:
    static void TearDownTestSuite() {
        int total = 0;
        for (const auto& [label, n] : tally_)
            total += n;
        std::printf("fault campaign: %d combinations exercised (operation x step x fault kind, "
                    "%zu operations)\n",
                    total, TheCampaign().ops.size());
        for (const auto& [label, n] : tally_)
            std::printf("  %-24s %d\n", label.c_str(), n);
    }

  protected:
    static std::map<std::string, int> tally_; // reactions seen, by label
};

std::map<std::string, int> FaultCampaign::tally_;

TEST(FaultCampaignBaseline, EveryCleanRunEndsAsDocumented) {
    const Campaign& c = TheCampaign();
    for (std::size_t i = 0; i < c.ops.size(); ++i) {
        SCOPED_TRACE(c.ops[i].label);
        EXPECT_EQ(c.clean[i].problem, "");
        EXPECT_FALSE(c.clean[i].steps.empty());
        if (!c.ops[i].quick) {
            EXPECT_EQ(c.clean[i].outcome, LinkOutcome::Success) << Joined(c.clean[i].messages);
        }
    }
}

TEST_P(FaultCampaign, EndsInTheDocumentedReaction) {
    const Case& k = GetParam();
    const Campaign& c = TheCampaign();
    const OpSpec& spec = c.ops[k.op];
    const CleanRun& clean = c.clean[k.op];
    ASSERT_EQ(clean.problem, "");

    const FaultResult result = RunWithFault(spec, clean, k.step, k.kind);
    ++tally_[ReactionLabel(result.reaction)];

    const std::string hit =
        result.hitState ? std::to_string(static_cast<int>(*result.hitState)) : "none";
    EXPECT_EQ(result.problem, "") << "reply hit in state " << hit;
    const std::set<Reaction> expected = ExpectedReactions(spec, k.step, k.kind, result.hitState);
    std::string expectedLabels;
    for (const Reaction e : expected)
        expectedLabels += std::string(expectedLabels.empty() ? "" : " or ") + ReactionLabel(e);
    if (expected.empty()) expectedLabels = "nothing (the fault must reach a state that expects it)";
    EXPECT_TRUE(expected.count(result.reaction))
        << "got " << ReactionLabel(result.reaction) << ", expected " << expectedLabels
        << "; reply hit in state " << hit << "; messages: " << Joined(result.messages)
        << "; clean run: " << Joined(clean.messages);
}

INSTANTIATE_TEST_SUITE_P(Steps, FaultCampaign, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
} // namespace bw::test
