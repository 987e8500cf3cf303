// Fault injection: each kind does what it says, and a seed repeats it exactly.

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace bw::sim::test {
namespace {

BoardOptions WithFaults(std::initializer_list<const char*> specs, std::uint64_t seed = 7,
                        ChipShape shape = Flash14()) {
    BoardOptions o = Harness::Running(shape);
    o.faults.seed = seed;
    for (const char* spec : specs) {
        std::string error;
        auto f = ParseFault(spec, &error);
        EXPECT_TRUE(f) << spec << ": " << error;
        if (f) o.faults.faults.push_back(*f);
    }
    return o;
}

// A short session: announcement after a reset, prelude, a ROM read and the end.
std::vector<Bytes> Session(BoardOptions o) {
    Harness h(std::move(o));
    std::vector<Bytes> all;
    auto keep = [&] { all.insert(all.end(), h.chunks.begin(), h.chunks.end()); };
    h.board.setDtr(false);
    h.board.setDtr(true);
    keep();
    for (const Bytes& in : {ParameterBlock(Flash14()), B({20}), B({4}), B({13}), B({5}), B({6}),
                            B({11}), B({5}), B({1})}) {
        h.send(in);
        keep();
    }
    return all;
}

Bytes Joined(const std::vector<Bytes>& chunks) {
    Bytes out;
    for (const auto& c : chunks)
        out = Cat(out, c);
    return out;
}

TEST(FaultSpec, ParsesKindsAndKeys) {
    auto f = ParseFault("silence,cmd=13,nth=2,times=1");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, FaultKind::Silence);
    EXPECT_EQ(f->command, 13);
    EXPECT_EQ(f->nth, 2);
    EXPECT_EQ(f->times, 1);
    f = ParseFault("romfail,addr=0x1F");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->address, 0x1F);
    f = ParseFault("garbage,p=0.25,count=5");
    ASSERT_TRUE(f);
    EXPECT_DOUBLE_EQ(f->probability, 0.25);
    EXPECT_EQ(f->count, 5);
    EXPECT_EQ(ParseFault("typex")->command, 20);
    EXPECT_EQ(ParseFault("oldfw")->command, 21);

    for (const char* bad : {"", "noise", "silence,cmd", "silence,cmd=x", "split,p=2",
                            "silence,nth=0", "devid,value=0x10000", "join,colour=red"}) {
        std::string error;
        EXPECT_FALSE(ParseFault(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Faults, SilenceFromACommandUntilReset) {
    Harness h(WithFaults({"silence,cmd=13"}));
    h.send(ParameterBlock(Flash14()));
    EXPECT_EQ(h.send(B({4})), B({'V'}));
    EXPECT_EQ(h.send(B({13})), B({}));
    EXPECT_TRUE(h.board.silenced());
    EXPECT_EQ(h.send(B({1, 'P', '?'})), B({}));
    h.chunks.clear();
    h.board.setDtr(false);
    h.board.setDtr(true);
    EXPECT_EQ(h.all(), B({'B', kBirchA}));
    EXPECT_EQ(h.send(B({'P', 1})), B({'P', 'Q'}));
}

TEST(Faults, SilenceOnTheSecondTimeOnly) {
    Harness h(WithFaults({"silence,cmd=20,nth=2,times=1"}));
    EXPECT_EQ(h.send(B({'P', 20})), B({'P', kBirchA}));
    EXPECT_EQ(h.send(B({20})), B({}));
    h.board.setDtr(false);
    h.board.setDtr(true);
    EXPECT_EQ(h.send(B({'P', 20})), B({'P', kBirchA}));
}

TEST(Faults, GarbageGoesInFrontOfTheReply) {
    const auto a = Session(WithFaults({"garbage,cmd=4,count=5"}, 11));
    const auto b = Session(WithFaults({"garbage,cmd=4,count=5"}, 11));
    EXPECT_EQ(a, b);
    const auto clean = Session(WithFaults({}));
    const Bytes ga = Joined(a), gc = Joined(clean);
    ASSERT_EQ(ga.size(), gc.size() + 5);
    // 'B' type 'P' 'I' type, then five bytes of garbage, then 'V'.
    EXPECT_EQ(Bytes(ga.begin(), ga.begin() + 5), Bytes(gc.begin(), gc.begin() + 5));
    EXPECT_EQ(ga[10], 'V');
    EXPECT_NE(Joined(Session(WithFaults({"garbage,cmd=4,count=5"}, 12))), ga);
}

TEST(Faults, SplitCutsEveryReplyReproducibly) {
    const auto a = Session(WithFaults({"split,count=3"}, 5));
    const auto b = Session(WithFaults({"split,count=3"}, 5));
    const auto c = Session(WithFaults({"split,count=3"}, 6));
    const auto clean = Session(WithFaults({}));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(Joined(a), Joined(clean));
    EXPECT_GT(a.size(), clean.size() * 10);
    for (const auto& chunk : a)
        EXPECT_LE(chunk.size(), 3u);
}

TEST(Faults, SplitOfTheAnnouncementOnly) {
    Harness h(WithFaults({"split,cmd=256,count=1"}));
    h.board.setDtr(false);
    h.board.setDtr(true);
    EXPECT_EQ(h.chunks, (std::vector<Bytes>{B({'B'}), B({kBirchA})}));
    EXPECT_EQ(h.send(B({'P', 20})), B({'P', kBirchA}));
    EXPECT_EQ(h.chunks.size(), 1u);
}

TEST(Faults, JoinMakesOneChunkOfProgressAndStreams) {
    Harness h(WithFaults({"join"}));
    h.send(ParameterBlock(Flash14()));
    h.send(B({15, 0x3F}));
    EXPECT_EQ(h.chunks, (std::vector<Bytes>{B({'B', 'B', 'B', 'Y'})}));
    h.send(B({11}));
    ASSERT_EQ(h.chunks.size(), 1u);
    EXPECT_EQ(h.chunks[0].size(), 2048u);
}

TEST(Faults, TypeXThenCommandModeAgain) {
    Harness h(WithFaults({"typex,times=1"}));
    h.send(ParameterBlock(Flash14()));
    EXPECT_EQ(h.send(B({20})), B({'X'}));
    EXPECT_EQ(h.send(B({'P'})), B({'P'}));
    EXPECT_EQ(h.send(B({4})), B({'V'}));
    EXPECT_EQ(h.send(B({20})), B({kBirchA}));
}

TEST(Faults, WrongDeviceIdKeepsTheRevision) {
    Harness h(WithFaults({"devid,value=0x0540"}));
    h.send(ParameterBlock(Flash14()));
    const Bytes config = h.send(B({13}));
    ASSERT_EQ(config.size(), 27u);
    EXPECT_EQ(config[1] | config[2] << 8, 0x0547);

    Harness moved(WithFaults({"devid"}));
    moved.send(ParameterBlock(Flash14()));
    const Bytes c2 = moved.send(B({13}));
    EXPECT_EQ(c2[1] | c2[2] << 8, 0x0587);
}

TEST(Faults, OldFirmwareAnswersTheProbe) {
    Harness h(WithFaults({"oldfw"}));
    EXPECT_EQ(h.send(B({'P', 21})), B({'P'}));
    EXPECT_EQ(h.send(B({'?'})), B({'?', '?'}));
    EXPECT_EQ(h.send(B({1})), B({'Q'}));
    // Older commands still work.
    EXPECT_EQ(h.send(B({'P', 20})), B({'P', kBirchA}));
}

TEST(Faults, CalibrationWriteBackFailures) {
    struct Case {
        const char* spec;
        std::uint8_t reply;
    };
    for (const Case& c : {Case{"calfail", 'C'}, Case{"bgfail", 'F'}}) {
        SCOPED_TRACE(c.spec);
        Harness h(WithFaults({c.spec}, 1, Cal14()));
        h.send(ParameterBlock(Cal14(), 3));
        h.send(B({14}));
        EXPECT_EQ(h.send(B({10, 0x34, 0x70, 0x21, 0xFF})), Bytes{c.reply});
    }
}

// Whether the first command 2 of a session is silenced, for one seed.
bool FirstCommandSilenced(const char* probability, std::uint64_t seed) {
    const std::string spec = std::string("silence,cmd=2,times=1,p=") + probability;
    Harness h(WithFaults({spec.c_str()}, seed));
    h.send(B({'P'}));
    return h.send(B({2, 'x'})).empty() && h.board.silenced();
}

TEST(Faults, ProbabilityDecidesHowOftenAFaultIsTaken) {
    // Over a fixed range of seeds the share of sessions hit follows p.
    const struct {
        const char* p;
        int least, most; // of 400 seeds
    } cases[] = {{"0", 0, 0}, {"1", 400, 400}, {"0.3", 90, 150}, {"0.8", 290, 350}};
    for (const auto& c : cases) {
        int hits = 0;
        for (std::uint64_t seed = 1; seed <= 400; ++seed)
            hits += FirstCommandSilenced(c.p, seed);
        EXPECT_GE(hits, c.least) << "p=" << c.p;
        EXPECT_LE(hits, c.most) << "p=" << c.p;
    }
}

TEST(Faults, ASeedRepeatsItsDraws) {
    auto pattern = [](std::uint64_t seed) {
        Harness h(WithFaults({"garbage,cmd=2,p=0.5,count=1"}, seed));
        h.send(B({'P'}));
        std::string hits;
        for (int i = 0; i < 40; ++i)
            hits += h.send(B({2, 'x'})).size() > 1 ? 'G' : '.';
        return hits;
    };
    EXPECT_EQ(pattern(3), pattern(3));
    EXPECT_NE(pattern(3), pattern(4));
}

} // namespace
} // namespace bw::sim::test
