// Link states of link control: the board's announcement after a reset, the board type check of
// every operation, the protocol-number query and the watchdog's probe.

#include "common/protocol_commands.h"
#include "link/link_engine.h"
#include "link/programmer_model.h"

namespace bw {

// States 0 and 1: 'B' and the board type code. A board that announces itself after the port
// was turned on (state 1) is matched the same way, so the controls come back at once.
void LinkEngine::OnAnnouncement() {
    if (rxBuffer_.size() < 2) {
        // A USB adapter in low-latency mode may hand 'B' and the type over as two events: a
        // lone 'B' waits for its type byte. Any other single byte is noise.
        if (rxBuffer_.size() == 1 && rxBuffer_[0] == 'B') return;
        rxBuffer_.clear();
        return;
    }
    const int first = rxBuffer_[0];
    const int type = rxBuffer_[1];
    if (first != 'B' || type > 5) {
        ResetSerial(false);
        Finish(LinkOutcome::ProtocolError);
        return;
    }
    if (type != facts_.Model) {
        ResetSerial(false);
        SetStatus("System matching...");
        Message(MsgKind::Information, std::string("Program mode = ") +
                                          ModelInfo(facts_.Model).Name +
                                          ", connected board = " + ModelInfo(type).Name + "." +
                                          "\r" + "\r" + "Will attempt to match the board");
        ModelClick(type);
        // The user kept the data that the model change would have cleared: the board stays
        // unmatched, and the reset ends so.
        if (facts_.Model != type) {
            SetStatus("Ready");
            Finish(LinkOutcome::Mismatch);
        }
        return;
    }
    SetStatus(std::string(ModelInfo(type).Name) + " board connected");
    ResetSerial(false);
    Finish(LinkOutcome::Success);
    if (Switches().QuickMode) Wait(1000, [this] { PressProgramItself(); });
}

void LinkEngine::DropPartialAnnouncement() {
    // The PC speaks first now: a 'B' still waiting for its type would spoil the first reply.
    if ((linkState_ == LinkState::Idle || linkState_ == LinkState::PortOn) &&
        rxBuffer_.size() == 1 && rxBuffer_[0] == 'B')
        rxBuffer_.clear();
}

// State 11: the board type in reply to command 20.
void LinkEngine::OnBoardType() {
    if (rxBuffer_.size() != 1) return;
    const int type = rxBuffer_[0];
    if (type == 'X') {
        rxBuffer_.clear();
        Send({cmd::kEnterCommandMode});
        linkState_ = LinkState::BoardTypeX;
        return;
    }
    rxBuffer_.clear();
    if (type > 5) {
        rxError_ = true;
    } else if (type == facts_.Model) {
        Send({cmd::kVoltagesOn});
        linkState_ = LinkState::VoltsOn;
    } else {
        Send({cmd::kEndExchange});
        SetStatus("Error...");
        Timer1Off();
        Message(MsgKind::Error, std::string("You are trying to connect to [ ") +
                                    ModelInfo(facts_.Model).Name + " ]" + "\r" + "\r" +
                                    "Please select [ " + ModelInfo(type).Name +
                                    " ] to match your programmer board.");
        Timer1On();
        pendingOutcome_ = LinkOutcome::Mismatch;
        linkState_ = LinkState::AwaitQuit;
    }
}

// State 12: the 'P' that answers the 'P' sent after an 'X'.
void LinkEngine::OnBoardTypeX() {
    if (!ExpectN("P")) return;
    rxBuffer_.clear();
    Send({cmd::kVoltagesOn});
    linkState_ = LinkState::VoltsOn;
}

// State 750: 'P' and the four characters of the firmware's protocol.
void LinkEngine::OnProtocolQuery() {
    if (rxBuffer_.size() != 5) return;
    const std::string firmware(rxBuffer_.begin() + 1, rxBuffer_.end());
    SetStatus("Protocol Number...");
    Timer1Off();
    Send({cmd::kEndExchange});
    linkState_ = LinkState::AwaitQuit;
    const bool matched = firmware == "P018";
    pendingOutcome_ = matched ? LinkOutcome::Success : LinkOutcome::Mismatch;
    const std::string verdict =
        matched ? "System is matched."
                : "System missmatch.\r\rPlease use old Burnwell to update firmware to match new "
                  "Burnwell.";
    Message(MsgKind::Information, "Burnwell: P018   Firmware: " + firmware + "\r" + "\r" + verdict);
    rxBuffer_.clear();
    Timer1On();
}

// State 760: "??" from firmware that does not know the stalled command. Anything else stays for
// the watchdog to judge.
void LinkEngine::OnProbe() {
    if (rxBuffer_.size() != 2 || rxBuffer_[0] != '?' || rxBuffer_[1] != '?') return;
    SetStatus("Function Error...");
    ResetSerial(false);
    Message(MsgKind::Error, "Received function not supported by this firmware version.");
    SetStatus("Ready");
    Finish(LinkOutcome::ProtocolError);
}

} // namespace bw
