#pragma once
// The operations of the fault campaign: each names a chip, how the code memory and the board's
// chip are set up before it runs, and the command that starts it.

#include <functional>
#include <string>
#include <vector>

#include "boardsim/board.h"
#include "support/link_harness.h"

namespace bw::test {

struct OpSpec {
    std::string label;
    ChipRecord chip;
    LinkOperation op = LinkOperation::Read;
    bool quick = false; // QuickMode set: a receive error closes the main window
    // The auto program loop: it ends once it programmed a chip and waits for the next one (or
    // when it left the loop after a fault), and is then switched off.
    bool autoLoop = false;
    std::function<void(sim::Board&, TestHost&)> prepare;
    std::function<void(LinkEngine&)> start;
};

// Program on every core-type path (with and without the erase before programming, and once in
// quick mode), read, verify, blank check, erase (with and without ROM), chip info, calibration
// read, debug vector read and write, protocol query, board reset, and the auto program loop
// (insertion, programming, removal and the next insertion).
std::vector<OpSpec> CampaignOperations();

// Fills the code memory with data that differs from blank in ROM, EEPROM, ID and fuses.
void FillCode(CodeMemory& code, const ChipRecord& chip);

// Puts the code memory into the board's chip, so a verify finds no difference.
void BurnIntoBoard(sim::Board& board, const CodeMemory& code, const ChipRecord& chip);

} // namespace bw::test
