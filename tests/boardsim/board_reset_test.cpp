// The reset line and the announcement, and the socket waits of auto program.

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace bw::sim::test {
namespace {

struct ResetCase {
    int type;
    bool positive;
    bool holdLevel; // the DTR level that keeps the board in reset
};

TEST(BoardReset, HoldAndReleaseFollowTypeAndPolarity) {
    const ResetCase cases[] = {
        {kAlder, true, true},   {kAlder, false, true},   {kBirchA, true, false},
        {kBirchA, false, true}, {kBirchBC, true, false}, {kBirchBC, false, true},
        {kCedar, true, true},   {kHazel, true, true},    {kRowan, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(BoardTypeName(c.type)) + (c.positive ? " +" : " -"));
        BoardOptions o;
        o.boardType = c.type;
        o.positiveReset = c.positive;
        o.dtr = c.holdLevel;
        Harness h(o);
        EXPECT_TRUE(h.board.inReset());
        EXPECT_EQ(h.send(B({'P', 20})), B({})); // a board in reset hears nothing

        h.chunks.clear();
        h.board.setDtr(!c.holdLevel);
        EXPECT_FALSE(h.board.inReset());
        EXPECT_EQ(h.chunks, (std::vector<Bytes>{B({'B', c.type})}));

        h.chunks.clear();
        h.board.setDtr(!c.holdLevel); // no edge, no announcement
        h.board.setDtr(c.holdLevel);
        EXPECT_TRUE(h.board.inReset());
        h.board.setDtr(!c.holdLevel);
        EXPECT_EQ(h.chunks, (std::vector<Bytes>{B({'B', c.type})}));
    }
}

TEST(BoardReset, PoweredAtTheRunningLevelStaysQuiet) {
    Harness h(Harness::Running(Flash14(), kHazel));
    EXPECT_FALSE(h.board.inReset());
    EXPECT_TRUE(h.chunks.empty());
    EXPECT_EQ(h.send(B({'P', 20})), B({'P', kHazel}));
}

TEST(BoardReset, ResetAbandonsTheExchange) {
    Harness h(Harness::Running(Flash14()));
    h.send(ParameterBlock(Flash14()));
    h.send(B({7, 0x00, 0x20, 0x3F})); // in the middle of a ROM block
    h.board.setDtr(false);
    h.board.setDtr(true);
    EXPECT_FALSE(h.board.inCommandMode());
    EXPECT_FALSE(h.board.voltagesOn());
    EXPECT_EQ(h.board.parameters().romWords, 0);
    EXPECT_EQ(h.send(B({1})), B({})); // outside command mode
    EXPECT_EQ(h.send(B({'P', 1})), B({'P', 'Q'}));
}

TEST(BoardSocket, InsertionWaitEndsWhenTheChipArrives) {
    BoardOptions o = Harness::Running(Flash14());
    o.chipInserted = false;
    Harness h(o);
    EXPECT_EQ(h.send(B({'P', 18})), B({'P', 'A'}));
    EXPECT_TRUE(h.board.waitingForChip());
    h.chunks.clear();
    h.board.advance(200);
    EXPECT_TRUE(h.chunks.empty());
    h.board.insertChip();
    EXPECT_EQ(h.chunks, (std::vector<Bytes>{B({'Y'})}));
    EXPECT_FALSE(h.board.inCommandMode());
    EXPECT_EQ(h.send(B({'P', 3})), B({'P'}));
}

TEST(BoardSocket, ChipAlreadyThereAnswersAtTheNextPoll) {
    Harness h(Harness::Running(Flash14()));
    EXPECT_EQ(h.send(B({'P', 18})), B({'P', 'A'}));
    h.chunks.clear();
    h.board.advance(10);
    EXPECT_EQ(h.all(), B({'Y'}));
}

TEST(BoardSocket, ChipComesAndGoesByItselfAfterPolls) {
    BoardOptions o = Harness::Running(Flash14());
    o.autoChipPolls = 3;
    Harness h(o);
    EXPECT_EQ(h.send(B({'P', 19})), B({'P', 'A'}));
    h.chunks.clear();
    for (int i = 0; i < 3; ++i)
        h.board.advance(100);
    EXPECT_TRUE(h.chunks.empty());
    EXPECT_TRUE(h.board.chipInserted());
    h.board.advance(100);
    EXPECT_EQ(h.all(), B({'Y'}));
    EXPECT_FALSE(h.board.chipInserted());

    EXPECT_EQ(h.send(B({'P', 18})), B({'P', 'A'}));
    h.chunks.clear();
    for (int i = 0; i < 4; ++i)
        h.board.advance(100);
    EXPECT_EQ(h.all(), B({'Y'}));
    EXPECT_TRUE(h.board.chipInserted());
}

TEST(BoardSocket, HostBytesEndTheWait) {
    BoardOptions o = Harness::Running(Flash14());
    o.chipInserted = false;
    Harness h(o);
    h.send(B({'P', 18}));
    EXPECT_EQ(h.send(ParameterBlock(Flash14())), B({'P', 'I'}));
    EXPECT_FALSE(h.board.waitingForChip());
    h.chunks.clear();
    h.board.insertChip();
    EXPECT_TRUE(h.chunks.empty());
}

} // namespace
} // namespace bw::sim::test
