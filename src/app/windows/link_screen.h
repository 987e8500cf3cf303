#pragma once
// The link's part of the main window and the small program window, as plain data: the captions,
// labels and check marks the windows show, worded from what the link reports.

#include <string>

#include "link/link_facts.h"

namespace bw {

struct LinkScreen {
    std::string StatusLabel = "Ready";
    ProgressBar ProgressBar1;   // main window
    ProgressBar FlyProgressBar; // small program window
    std::string AutoLabel;
    std::string ComLabel = "COM x";
    bool ComLabelEnabled = true;
    bool ComLabelHint = false; // "Double click to change port" shown
    std::string SerialOffCaption = "Turn Serial &Off";
    // ButtonPanel, ChipSelect and the File, Programmer, Options and Help menus.
    bool ControlsEnabled = true;
    bool AutoProgramChecked = false;
    bool IcspMenuEnabled = true;
    int ProgrammerModel = kDefaultProgrammerModel; // the checked model item
    bool ResetPolarityEnabled = true;
    bool Positive1Checked = true;
    std::string TitleText;  // title word, a blank and the version text
    std::string FlyCaption; // title word
    std::string FlyStatus;
    bool FlyButtonsVisible = true;
    bool FlyShown = false;
};

LinkScreen LinkScreenOf(const LinkFacts& facts);

// The main window's title for a board model: "Kestrel Birch-A v140904 " and the like.
std::string TitleText(int model);

} // namespace bw
