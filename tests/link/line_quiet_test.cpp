// Bytes still on their way when the host ends a transfer early. The stand-in board here sends at
// the real line rate (19200 baud) and, like a real board behind a USB adapter, goes on sending
// what it began when the host stops listening: purging the host's buffer does not reach it. The
// next command must succeed all the same.

#include <gtest/gtest.h>

#include "boardsim/paced_line.h"
#include "support/board_rig.h"
#include "support/chip_builder.h"

namespace bw::test {
namespace {

ChipRecord Chip877A() {
    return ChipBuilder("16F877A", CoreTypeCode::BIT14_A)
        .Rom(8192)
        .Eeprom(256)
        .FuseBlanks({0x3FFF})
        .Id(0x0E20);
}

// The board's replies pass through a line that carries 1920 bytes a second.
struct PacedRig {
    explicit PacedRig(const ChipRecord& chip) : r(chip) {
        r.board.setSink([this](const std::uint8_t* data, std::size_t size) { line.push(data, size); });
        r.rig.poll = [this] {
            r.board.advance(10);
            const std::vector<std::uint8_t> bytes = line.take(10);
            if (!bytes.empty()) r.rig.incoming.push_back(bytes);
        };
    }
    BoardRig r;
    sim::PacedLine line{true};
};

// The boxes shown since `from`.
std::vector<std::string> BoxesSince(const Rig& rig, std::size_t from) {
    std::vector<std::string> texts;
    for (std::size_t i = from; i < rig.prompter.asked.size(); ++i)
        texts.push_back(rig.prompter.asked[i].text);
    return texts;
}

TEST(LineQuiet, ReadRightAfterAnEarlyStopSucceeds) {
    struct Case {
        const char* label;
        // Starts a transfer and ends it early; returns once the controls are back.
        std::function<void(PacedRig&)> stopEarly;
    };
    const std::vector<Case> cases = {
        {"verify that differs at word 0",
         [](PacedRig& p) {
             // The chip is blank; the file wants 0 at word 0.
             p.r.code().ROM.assign(8192, 0x3FFF);
             p.r.code().ROM[0] = 0x0000;
             p.r.engine().VerfButtClick();
             ASSERT_TRUE(p.r.run(LinkOperation::Verify));
             EXPECT_EQ(p.r.rig.outcome(LinkOperation::Verify), LinkOutcome::Mismatch);
             EXPECT_EQ(p.r.rig.prompter.last(), "ROM error at 0x0000\r\rGood 0x0000\rBad 0x3FFF");
         }},
        {"read cancelled while the ROM streams",
         [](PacedRig& p) {
             p.r.engine().ReadButtClick();
             // Into the stream: the first words have arrived.
             for (int i = 0; i < 500 && p.r.engine().DataIndex() < 64; ++i) {
                 p.r.rig.poll();
                 p.r.rig.deliver();
                 p.r.rig.clock.advance(10);
             }
             ASSERT_GE(p.r.engine().DataIndex(), 64);
             p.r.engine().CanButtClick();
             ASSERT_TRUE(p.r.run(LinkOperation::Read));
             EXPECT_EQ(p.r.rig.outcome(LinkOperation::Read), LinkOutcome::Cancelled);
             ASSERT_TRUE(p.r.run(LinkOperation::Reset, 60000));
             EXPECT_EQ(p.r.rig.outcome(LinkOperation::Reset), LinkOutcome::Success)
                 << p.r.rig.prompter.transcript();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PacedRig p(Chip877A());
        ASSERT_TRUE(p.r.connect());
        c.stopEarly(p);
        if (p.r.engine().CommandsLocked()) {
            ADD_FAILURE() << "the controls did not come back\n" << p.r.rig.prompter.transcript();
            continue;
        }
        // Read at once: it waits for the rest of the old stream to pass, then reads the chip.
        const std::size_t boxes = p.r.rig.prompter.asked.size();
        p.r.code().Changed = false;
        p.r.engine().ReadButtClick();
        ASSERT_TRUE(p.r.run(LinkOperation::Read, 60000));
        EXPECT_EQ(p.r.rig.outcome(LinkOperation::Read), LinkOutcome::Success)
            << p.r.rig.prompter.transcript();
        EXPECT_EQ(BoxesSince(p.r.rig, boxes), std::vector<std::string>{});
        ASSERT_EQ(p.r.code().ROM.size(), 8192u);
        EXPECT_EQ(p.r.code().ROM[0], 0x3FFF);
        EXPECT_EQ(p.r.code().ROM[8191], 0x3FFF);
        EXPECT_EQ(p.r.engine().State(), LinkState::Idle);
    }
}

} // namespace
} // namespace bw::test
