#pragma once
// The names, words and exit statuses of chip commands and their outcomes, as the command line
// prints them, the production log keeps them and the window tells them: one table for all.

#include "link/link_io.h"

namespace bw {

// "program", "read", "verify", "info", ...
const char* LinkOperationName(LinkOperation op);
// "success", "refused", "cancelled", "mismatch", "no-answer", "protocol-error", "failed".
const char* LinkOutcomeName(LinkOutcome outcome);
// The same for a person: "no answer from the board", "unexpected reply", ...
const char* LinkOutcomeText(LinkOutcome outcome);
// The command line's exit status for the outcome: 0 success, 1 protocol error or a port that
// failed, 3 refused or cancelled, 4 mismatch, 5 no answer.
int ExitStatusFor(LinkOutcome outcome);

} // namespace bw
