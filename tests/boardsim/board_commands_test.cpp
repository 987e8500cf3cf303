// Every command of the board, byte for byte: what the host sends and the exact reply.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "board_fixture.h"

namespace bw::sim::test {
namespace {

struct Step {
    Bytes in;
    Bytes out;
};

struct Script {
    std::string name;
    BoardOptions options;
    std::vector<Step> steps;
};

Bytes Word(int w) {
    return B({(w >> 8) & 0xFF, w & 0xFF});
} // high byte first
Bytes WordLo(int w) {
    return B({w & 0xFF, (w >> 8) & 0xFF});
} // low byte first

Bytes Config(int idWord, std::array<int, 8> ids, std::array<int, 7> fuses, int cal) {
    Bytes r = Cat(B({'C'}), WordLo(idWord));
    for (int id : ids)
        r.push_back(static_cast<std::uint8_t>(id));
    for (int f : fuses)
        r = Cat(r, WordLo(f));
    return Cat(r, WordLo(cal));
}

constexpr std::array<int, 8> kBlankId{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

Bytes Command9(std::array<int, 8> digits, std::array<int, 7> fuses) {
    Bytes r = B({9, '0', '0'});
    for (int d : digits)
        r.push_back(static_cast<std::uint8_t>(d));
    for (int f : fuses)
        r = Cat(r, WordLo(f));
    return r;
}

Bytes Command17(std::array<int, 7> fuses) {
    Bytes r = Cat(B({17}), Bytes(10, 0));
    for (int f : fuses)
        r = Cat(r, WordLo(f));
    return r;
}

std::vector<Script> Scripts() {
    const ChipShape f14 = Flash14();
    const ChipShape c14 = Cal14();
    const ChipShape f16 = Flash16();
    const std::array<int, 7> blank14{0x3FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const int cal14Fuse = 0x21FF; // blank 0x01FF with band-gap bits 10
    std::vector<Script> s;

    s.push_back({"prelude",
                 Harness::Running(f14),
                 {{ParameterBlock(f14), B({'P', 'I'})},
                  {B({20}), B({kBirchA})},
                  {B({4}), B({'V'})},
                  {B({13}), Config(0x0567, kBlankId, blank14, 0x3FFF)},
                  {B({5}), B({'v'})},
                  {B({4}), B({'V'})},
                  {B({1}), B({'Q'})}}});

    s.push_back({"echo and voltages",
                 Harness::Running(f14),
                 {{B({'P'}), B({'P'})},
                  {B({2, 'V'}), B({'V'})},
                  {B({2, 'v'}), B({'v'})},
                  {B({2, 'Y'}), B({'Y'})},
                  {B({6}), B({'V'})},
                  {B({'P'}), B({'P'})}, // command mode entered again, as after an 'X'
                  {B({1}), B({'Q'})}}});

    s.push_back({"protocol number",
                 Harness::Running(f14, kCedar),
                 {{B({'P', 21}), B({'P', 'P', '0', '1', '8'})}, {B({1}), B({'Q'})}}});

    s.push_back({"board type of each model",
                 Harness::Running(f14, kRowan),
                 {{B({'P', 20}), B({'P', kRowan})}}});

    s.push_back({"ROM programming and read-back",
                 Harness::Running(f14),
                 {{ParameterBlock(f14), B({'P', 'I'})},
                  {B({4}), B({'V'})},
                  {B({7, 0x00, 0x20}), B({'Y'})},
                  {Repeat(Word(0x3FF4), 16), B({'Y'})},
                  {Repeat(Word(0x0123), 16), B({'P'})},
                  {B({6}), B({'V'})},
                  {B({11}), Cat(Cat(Repeat(Word(0x3FF4), 16), Repeat(Word(0x0123), 16)),
                                Repeat(Word(0x3FFF), 1024 - 32))},
                  {B({1}), B({'Q'})}}});

    s.push_back({"ROM count zero ends at once",
                 Harness::Running(f14),
                 {{ParameterBlock(f14), B({'P', 'I'})}, {B({7, 0, 0}), B({'P'})}}});

    s.push_back({"EEPROM programming and read-back",
                 Harness::Running(f14),
                 {{ParameterBlock(f14), B({'P', 'I'})},
                  {B({8, 0x00, 0x04}), B({'Y'})},
                  {B({0x11, 0x22}), B({'Y'})},
                  {B({0x33, 0x44}), B({'P'})},
                  {B({12}), Cat(B({0x11, 0x22, 0x33, 0x44}), Bytes(60, 0xFF))},
                  {B({16}), B({'N'})}}});

    s.push_back(
        {"ID and configuration of a 14-bit chip",
         Harness::Running(f14),
         {{ParameterBlock(f14), B({'P', 'I'})},
          {Command9({1, 2, 10, 11, 15, 15, 15, 15},
                    {0x3FF4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}),
           B({'Y'})},
          {B({5}), B({'v'})},
          {B({13}), Config(0x0567, {1, 2, 10, 11, 0xFF, 0xFF, 0xFF, 0xFF},
                           {0x3FF4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0x3FFF)}}});

    s.push_back({"blank checks of a blank chip",
                 Harness::Running(f14),
                 {{ParameterBlock(f14), B({'P', 'I'})},
                  {B({15, 0x3F}), B({'B', 'B', 'B', 'Y'})},
                  {B({16}), B({'Y'})}}});

    s.push_back({"blank check finds a word, erase clears it",
                 Harness::Running(f14),
                 {{ParameterBlock(f14), B({'P', 'I'})},
                  {B({7, 0x00, 0x10}), B({'Y'})},
                  {Cat(Repeat(Word(0x3FFF), 15), Word(0x2800)), B({'P'})},
                  {B({15, 0x3F}), B({'N'})},
                  {B({14}), B({'Y'})},
                  {B({15, 0x3F}), B({'B', 'B', 'B', 'Y'})}}});

    s.push_back(
        {"erase writes back calibration and band gap",
         Harness::Running(c14),
         {{ParameterBlock(c14, 3), B({'P', 'I'})},
          {B({4}), B({'V'})},
          {B({13}), Config(0x0F83, kBlankId,
                           {cal14Fuse, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0x3470)},
          {B({15, 0x3F}), B({'B', 'B', 'B', 'C'})},
          {B({14}), B({'Y'})},
          {B({6}), B({'V'})},
          {B({13}), Config(0x0F83, kBlankId,
                           {0x01FF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0x3FFF)},
          {B({15, 0x3F}), B({'B', 'B', 'B', 'Y'})},
          {B({10, 0x34, 0x70, 0x21, 0xFF}), B({'Y'})},
          {B({5}), B({'v'})},
          {B({13}), Config(0x0F83, kBlankId,
                           {cal14Fuse, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0x3470)}}});

    s.push_back(
        {"16-bit ID by command 9, fuses by command 17, debug vector",
         Harness::Running(f16),
         {{ParameterBlock(f16), B({'P', 'I'})},
          {B({2, 'V'}), B({'V'})},
          {Command9({1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0}), B({'Y'})},
          {B({13}), Config(0x0424, {1, 2, 3, 4, 5, 6, 7, 8},
                           {0x2700, 0x0F0F, 0x0100, 0x0085, 0xC00F, 0xE00F, 0x400F}, 0xFFFF)},
          {Command17({0x2200, 0x0E0E, 0x0000, 0x0081, 0xC003, 0xE003, 0x4003}), B({'Y'})},
          {B({13}), Config(0x0424, {1, 2, 3, 4, 5, 6, 7, 8},
                           {0x2200, 0x0E0E, 0x0000, 0x0081, 0xC003, 0xE003, 0x4003}, 0xFFFF)},
          {B({23}), B({0xFF, 0xFF, 0xFF, 0xFF})},
          {B({22, 0xF0, 0x01, 0x00}), B({'Y'})},
          {B({23}), B({0xEF, 0x00, 0xF0, 0x01})},
          {B({22, 0xF0, 0x02, 0x00}), B({'N'})}}});

    // The bytes of a whole programming run as the host drives a 14-bit chip.
    const Bytes eeprom = Cat(B({0x10, 0x20}), Bytes(62, 0xFF));
    const std::array<int, 7> programmed{0x3FF1, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    s.push_back(
        {"programming run of a 14-bit chip",
         Harness::Running(f14),
         {{ParameterBlock(f14), B({'P', 'I'})},
          {B({20}), B({kBirchA})},
          {B({4}), B({'V'})},
          {B({13}), Config(0x0567, kBlankId, blank14, 0x3FFF)},
          {B({5}), B({'v'})},
          {B({4}), B({'V'})},
          {B({15, 0x3F}), B({'B', 'B', 'B', 'Y'})},
          {B({6}), B({'V'})},
          {B({16}), B({'Y'})},
          {B({5}), B({'v'})},
          {B({4}), B({'V'})},
          {B({7, 0x00, 0x20}), B({'Y'})},
          {Repeat(Word(0x2805), 16), B({'Y'})},
          {Repeat(Word(0x0000), 16), B({'P'})},
          {B({6}), B({'V'})},
          {B({8, 0x00, 0x02}), B({'Y'})},
          {B({0x10, 0x20}), B({'P'})},
          {B({6}), B({'V'})},
          {B({12}), eeprom},
          {B({6}), B({'V'})},
          {Command9({1, 2, 3, 4, 15, 15, 15, 15}, programmed), B({'Y'})},
          {B({5}), B({'v'})},
          {B({4}), B({'V'})},
          {B({13}), Config(0x0567, {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF}, programmed, 0x3FFF)},
          {B({5}), B({'v'})},
          {B({1}), B({'Q'})}}});

    s.push_back({"debug vector of a 14-bit chip is refused",
                 Harness::Running(f14),
                 {{ParameterBlock(f14), B({'P', 'I'})}, {B({22, 0xF0, 0x01, 0x00}), B({'N'})}}});

    s.push_back({"unknown command: silence, then the probe gets ??",
                 Harness::Running(f14),
                 {{B({'P'}), B({'P'})},
                  {B({'?'}), B({})}, // nothing unknown yet
                  {B({25}), B({})},
                  {B({1}), B({})}, // dropped while the board waits for the probe
                  {B({'?'}), B({'?', '?'})},
                  {B({1}), B({'Q'})},
                  {B({'?', 1, 4}), B({})}}}); // outside command mode only 'P' counts

    return s;
}

TEST(BoardCommands, RepliesByteForByte) {
    for (const Script& script : Scripts()) {
        SCOPED_TRACE(script.name);
        Harness h(script.options);
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            EXPECT_EQ(h.send(script.steps[i].in), script.steps[i].out);
        }
    }
}

TEST(BoardCommands, ParameterBlockIsKept) {
    Harness h(Harness::Running(Flash14()));
    h.send(B({'P', 3, 0x08, 0x00, 0x01, 0x00, 6, 9, 20, 3, 2, 25, 7}));
    const ChipParameters& p = h.board.parameters();
    EXPECT_EQ(p.romWords, 0x0800);
    EXPECT_EQ(p.eepromBytes, 0x0100);
    EXPECT_EQ(p.coreType, 6);
    EXPECT_EQ(p.flags, 9);
    EXPECT_EQ(p.programDelay, 20);
    EXPECT_EQ(p.powerSequence, 3);
    EXPECT_EQ(p.eraseMode, 2);
    EXPECT_EQ(p.programTries, 25);
    EXPECT_EQ(p.overProgram, 7);
}

TEST(BoardCommands, ParameterBlockMayArriveByteByByte) {
    Harness h(Harness::Running(Flash14()));
    Bytes said;
    for (std::uint8_t b : ParameterBlock(Flash14()))
        said = Cat(said, h.send(Bytes{b}));
    EXPECT_EQ(said, B({'P', 'I'}));
}

// Progress marks come as chunks of their own; streams in chunks of the configured size.
TEST(BoardCommands, ChunkingOfProgressAndStreams) {
    BoardOptions o = Harness::Running(Flash14());
    o.streamChunk = 500;
    Harness h(o);
    h.send(ParameterBlock(Flash14()));
    h.send(B({15, 0x3F}));
    EXPECT_EQ(h.chunks, (std::vector<Bytes>{B({'B'}), B({'B'}), B({'B'}), B({'Y'})}));
    h.send(B({11}));
    ASSERT_EQ(h.chunks.size(), 5u);
    EXPECT_EQ(h.chunks[0].size(), 500u);
    EXPECT_EQ(h.chunks[4].size(), 48u);
}

// Programming pieces of a failed word: the board names the address plus one and the word the
// chip holds, here a cell that stays blank.
TEST(BoardCommands, FailedRomWordReportsAddressAndWord) {
    BoardOptions o = Harness::Running(Flash14());
    o.faults.faults.push_back(*ParseFault("romfail,addr=9"));
    Harness h(o);
    h.send(ParameterBlock(Flash14()));
    EXPECT_EQ(h.send(B({7, 0x00, 0x20})), B({'Y'}));
    EXPECT_EQ(h.send(Repeat(Word(0x1234), 16)), B({'N', 0x00, 0x0A, 0x3F, 0xFF}));
    EXPECT_EQ(h.board.chip().romWord(8), 0x1234);
    EXPECT_EQ(h.board.chip().romWord(9), 0x3FFF);
    EXPECT_EQ(h.board.chip().romWord(10), 0x3FFF); // the transfer stopped at the failure
    // The board is back in command mode.
    EXPECT_EQ(h.send(B({5})), B({'v'}));
    EXPECT_EQ(h.send(B({1})), B({'Q'}));
}

// A cell that is programmed with the blank word does not fail even when stuck.
TEST(BoardCommands, StuckCellPassesWithBlankWord) {
    BoardOptions o = Harness::Running(Flash14());
    o.faults.faults.push_back(*ParseFault("romfail,addr=3"));
    Harness h(o);
    h.send(ParameterBlock(Flash14()));
    h.send(B({7, 0x00, 0x10}));
    EXPECT_EQ(h.send(Repeat(Word(0x3FFF), 16)), B({'P'}));
}

// A chip that is not a flash chip only clears bits: programming over old data fails.
TEST(BoardCommands, EpromCellsOnlyClearBits) {
    ChipShape s = Flash14();
    s.flash = false;
    Harness h(Harness::Running(s));
    h.send(ParameterBlock(s));
    h.send(B({7, 0x00, 0x10}));
    EXPECT_EQ(h.send(Cat(Word(0x1200), Repeat(Word(0x3FFF), 15))), B({'P'}));
    h.send(B({7, 0x00, 0x10}));
    EXPECT_EQ(h.send(Cat(Word(0x0034), Repeat(Word(0x3FFF), 15))),
              B({'N', 0x00, 0x01, 0x00, 0x00}));
    // Erase does nothing to such a chip.
    EXPECT_EQ(h.send(B({14})), B({'Y'}));
    EXPECT_EQ(h.board.chip().romWord(0), 0x0000);
}

TEST(BoardCommands, CodeProtectionHidesMemoryUntilErase) {
    Harness h(Harness::Running(Flash14()));
    h.board.chip().setRomWord(0, 0x2805);
    h.board.chip().setEepromByte(0, 0x42);
    h.board.chip().setCodeProtected(true);
    h.send(ParameterBlock(Flash14()));
    EXPECT_EQ(h.send(B({11})), Bytes(2048, 0x00));
    EXPECT_EQ(h.send(B({12})), Bytes(64, 0x00));
    EXPECT_EQ(h.send(B({16})), B({'N'}));
    h.send(B({14}));
    EXPECT_FALSE(h.board.chip().codeProtected());
    EXPECT_EQ(h.send(B({16})), B({'Y'}));
}

TEST(BoardCommands, PermanentCodeProtectionSurvivesErase) {
    ChipShape s = Flash14();
    s.cpWarn = true;
    Harness h(Harness::Running(s));
    h.board.chip().setCodeProtected(true);
    h.send(ParameterBlock(s));
    h.send(B({14}));
    EXPECT_TRUE(h.board.chip().codeProtected());
}

TEST(BoardCommands, ChipWithoutRomErasesWithProgressMarks) {
    ChipShape s = Flash14();
    s.romWords = 0;
    s.eepromBytes = 1024;
    Harness h(Harness::Running(s));
    h.send(ParameterBlock(s));
    EXPECT_EQ(h.send(B({14})), B({'C', 'C', 'C', 'Y'}));
    EXPECT_EQ(h.chunks.size(), 4u);
    EXPECT_EQ(h.send(B({2, 'Y'})), B({'Y'}));
}

TEST(BoardCommands, CoreType12WritesCalibrationAndConfigWord2) {
    ChipShape s;
    s.core = CoreTypeCode::BIT14_H;
    s.romWords = 1024;
    s.eepromBytes = 0;
    s.fuseBlank = {0x0FFF, 0x0FFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    s.fuseCount = 2;
    s.calWord = true;
    s.oscal = 0x24;
    Harness h(Harness::Running(s));
    EXPECT_EQ(h.board.chip().calibrationWord(), 0x0C24);
    h.send(ParameterBlock(s, 1));
    h.send(B({14}));
    EXPECT_EQ(h.board.chip().calibrationWord(), 0x0FFF);
    EXPECT_EQ(h.send(B({24, 0x0C, 0x24, 0x0C, 0x24})), B({'Y'}));
    EXPECT_EQ(h.board.chip().calibrationWord(), 0x0C24);
    EXPECT_EQ(h.board.chip().fuse(1), 0x0C24);
}

TEST(BoardCommands, NoChipInSocketReadsZeros) {
    BoardOptions o = Harness::Running(Flash14());
    o.chipInserted = false;
    Harness h(o);
    h.send(ParameterBlock(Flash14()));
    EXPECT_EQ(h.send(B({13})), Cat(B({'C'}), Bytes(26, 0)));
    h.send(B({7, 0x00, 0x10}));
    EXPECT_EQ(h.send(Repeat(Word(0x3FFF), 16)), B({'N', 0x00, 0x01, 0x00, 0x00}));
}

// The host's sink may answer from inside the callback; the board's replies keep their order.
TEST(BoardCommands, SinkThatAnswersAtOnceKeepsOrder) {
    Board board(Harness::Running(Flash14()));
    Bytes heard;
    bool asked = false;
    board.setSink([&](const std::uint8_t* d, std::size_t n) {
        heard.insert(heard.end(), d, d + n);
        if (n == 1 && d[0] == 'B' && !asked) { // ask for an echo in mid-stream
            asked = true;
            board.hostBytes(B({2, 'e'}));
        }
    });
    board.hostBytes(ParameterBlock(Flash14()));
    heard.clear();
    board.hostBytes(B({15, 0x3F}));
    EXPECT_EQ(heard, B({'B', 'B', 'B', 'Y', 'e'}));
}

} // namespace
} // namespace bw::sim::test
