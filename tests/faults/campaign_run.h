#pragma once
// One run of the fault campaign: an operation against the stand-in board, clean or with one
// fault placed at one step (the nth time the host sends a command), and what the program did.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "campaign_ops.h"

namespace bw::test {

enum class FaultKind {
    Silence, // the board says nothing more from that step on (until a reset)
    Garbage, // noise bytes in front of the reply
    Split,   // the reply arrives one byte per receive event
    Wrong,   // the reply's first byte is another one (bit 5 flipped: 'V' becomes 'v')
};
const char* FaultKindLabel(FaultKind kind);

// What the program did about the fault, as the user sees it.
enum class Reaction {
    AsClean,     // the same messages and outcome as the run without the fault
    DataError,   // "Received data error..." and a board reset
    NoAnswer,    // "The board is not responding..." and a board reset
    ResetFailed, // "Reset failed. Please check..."
    Mismatch,    // a verify or read-back difference box
    QuickClose,  // the main window closed without a message
    SilentIdle,  // back to idle without a message (a garbled announcement)
    // The run ends as the clean one, but the changed byte of the reply came through as data:
    ReadWord,    // a read: exactly that word (or EEPROM byte) differs from the clean read
    ReadShifted, // a read: the noise taken as the first data, the rest moved up behind it
    ShownByte,   // a shown value: exactly that byte of the message differs
    Other,       // none of these: never an accepted reaction
};
const char* ReactionLabel(Reaction reaction);

// A step: the nth time (counted from the board's start) the host sent this command byte;
// command 256 stands for the board's announcement after a reset.
struct Step {
    int command = 0;
    int nth = 1;
};

struct CleanRun {
    std::vector<Step> steps;
    std::vector<std::string> messages;
    std::optional<LinkOutcome> outcome;
    int closed = 0;
    CodeMemory code;
    std::string problem; // why the clean run is no baseline; empty when it is
};

struct FaultResult {
    Reaction reaction = Reaction::Other;
    std::optional<LinkState> hitState; // the state that received the faulted reply
    std::vector<std::string> messages;
    std::string problem; // broken invariants; empty when none
};

CleanRun RunClean(const OpSpec& spec);
FaultResult RunWithFault(const OpSpec& spec, const CleanRun& clean, std::size_t step,
                         FaultKind kind);

// The reactions the program may show for a fault of this kind arriving in this state.
std::set<Reaction> ExpectedReactions(const OpSpec& spec, std::size_t step, FaultKind kind,
                                     std::optional<LinkState> hitState);

} // namespace bw::test
