#include "app/windows/link_screen.h"

namespace bw {

LinkScreen LinkScreenOf(const LinkFacts& facts) {
    LinkScreen s;
    s.StatusLabel = facts.Status;
    s.ProgressBar1 = facts.Progress;
    s.FlyProgressBar = facts.FlyProgress;

    // The label names the port in use; greyed while the user has it turned off, and it offers
    // the port dialog by double click while the port is open.
    s.ComLabel = facts.Port == 0 ? "COM x" : "COM " + std::to_string(facts.Port);
    s.ComLabelEnabled = !facts.PortTurnedOff;
    s.ComLabelHint = facts.PortNow == PortState::Open;
    // The menu item offers what can be done with the port as it is.
    s.SerialOffCaption =
        facts.PortNow == PortState::Closed ? "Turn Serial &On" : "Turn Serial &Off";

    s.ControlsEnabled = facts.ControlsEnabled;
    // While auto program runs, the small program window shows beside the main window with its
    // wait instead of its buttons, and ICSP cannot be switched.
    s.AutoProgramChecked = facts.AutoProgram;
    s.AutoLabel = facts.AutoProgram ? "Auto" : "";
    s.IcspMenuEnabled = !facts.AutoProgram;
    s.FlyShown = facts.AutoProgram;
    s.FlyButtonsVisible = !facts.AutoProgram;
    s.FlyStatus = facts.AutoProgramStatus;

    const ProgrammerModelInfo& model = ModelInfo(facts.Model);
    s.ProgrammerModel = facts.Model;
    s.ResetPolarityEnabled = model.ResetPolarityMenu;
    s.Positive1Checked = facts.PositiveReset;
    s.TitleText = TitleText(facts.Model);
    s.FlyCaption = model.TitleWord;
    return s;
}

std::string TitleText(int model) {
    return std::string(ModelInfo(model).TitleWord) + " v140904 ";
}

} // namespace bw
