#include "app/command_outcome.h"

namespace bw {

const char* LinkOperationName(LinkOperation op) {
    switch (op) {
    case LinkOperation::Reset:
        return "reset";
    case LinkOperation::Program:
        return "program";
    case LinkOperation::Read:
        return "read";
    case LinkOperation::Verify:
        return "verify";
    case LinkOperation::Blank:
        return "blank";
    case LinkOperation::Erase:
        return "erase";
    case LinkOperation::ChipInfo:
        return "info";
    case LinkOperation::CalibrationRead:
        return "calibration-read";
    case LinkOperation::DebugRead:
        return "debug-read";
    case LinkOperation::DebugWrite:
        return "debug-write";
    case LinkOperation::Protocol:
        return "protocol";
    }
    return "?";
}

namespace {

// Everything said about one outcome, in one place.
struct OutcomeWords {
    const char* name;  // for scripts and the production log
    const char* words; // for a person
    int exitStatus;
};

OutcomeWords WordsFor(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Success:
        return {"success", "success", 0};
    case LinkOutcome::Refused:
        return {"refused", "refused", 3};
    case LinkOutcome::Cancelled:
        return {"cancelled", "cancelled", 3};
    case LinkOutcome::Mismatch:
        return {"mismatch", "mismatch", 4};
    case LinkOutcome::NoAnswer:
        return {"no-answer", "no answer from the board", 5};
    case LinkOutcome::ProtocolError:
        return {"protocol-error", "unexpected reply", 1};
    case LinkOutcome::PortFailed:
        return {"failed", "the serial port did not open", 1};
    }
    return {"?", "?", 1};
}

} // namespace

const char* LinkOutcomeName(LinkOutcome outcome) {
    return WordsFor(outcome).name;
}

const char* LinkOutcomeText(LinkOutcome outcome) {
    return WordsFor(outcome).words;
}

int ExitStatusFor(LinkOutcome outcome) {
    return WordsFor(outcome).exitStatus;
}

} // namespace bw
