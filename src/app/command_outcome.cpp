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

const char* LinkOutcomeName(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Success:
        return "success";
    case LinkOutcome::Refused:
        return "refused";
    case LinkOutcome::Cancelled:
        return "cancelled";
    case LinkOutcome::Mismatch:
        return "mismatch";
    case LinkOutcome::NoAnswer:
        return "no-answer";
    case LinkOutcome::ProtocolError:
        return "protocol-error";
    case LinkOutcome::PortFailed:
        return "failed";
    }
    return "?";
}

int ExitStatusFor(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Success:
        return 0;
    case LinkOutcome::Refused:
    case LinkOutcome::Cancelled:
        return 3;
    case LinkOutcome::Mismatch:
        return 4;
    case LinkOutcome::NoAnswer:
        return 5;
    case LinkOutcome::ProtocolError:
    case LinkOutcome::PortFailed:
        return 1;
    }
    return 1;
}

} // namespace bw
