#pragma once
// What the link knows of its own state, as plain facts: the port, the board model, whether the
// controls are free, auto program, the progress of a command and the status messages the link
// produces. Windows word their captions from these (app/windows/link_screen.h); the link itself
// never says how anything is shown.

#include <string>

#include "link/link_io.h"
#include "link/programmer_model.h"

namespace bw {

enum class PortState {
    NotOpened, // the link has not opened a port yet
    Open,      // opened (a port that connects in the background counts as open at once)
    Closed,    // turned off by the user, an open that failed, or a port that failed later
};

struct LinkFacts {
    // The last status message, for the status line.
    std::string Status = "Ready";
    // The running command's progress. The small program window follows it, but takes the
    // command's maximum only once the exchange with the board begins.
    ProgressBar Progress;
    ProgressBar FlyProgress;

    // The port the link works with: the one it opened last, 0 while none is (never opened, or
    // lost to a failure). A port the user turned off keeps its number.
    int Port = 0;
    PortState PortNow = PortState::NotOpened;
    // The user turned the port off; set until turning it on again has finished.
    bool PortTurnedOff = false;

    // The commands may be given: false while an exchange, a reset or a board start runs.
    bool ControlsEnabled = true;
    bool AutoProgram = false;
    // What auto program waits for ("Waiting for chip insertion..."); empty otherwise.
    std::string AutoProgramStatus;

    int Model = kDefaultProgrammerModel; // the programmer board model, 0..5
    bool PositiveReset = true; // the reset polarity the user chose, for the models that have one
};

} // namespace bw
