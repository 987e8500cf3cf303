// Link states of the blank check (200-206) and Erase Chip (250-255).

#include "common/hex_text.h"
#include "common/protocol_commands.h"
#include "common/protocol_replies.h"
#include "link/link_engine.h"

namespace bw {

// --- blank check ---

void LinkEngine::OnBlankRomStart() {
    if (!Expect({reply::kVoltagesOn})) return;
    rxBuffer_.clear();
    dataIndex_ = 0;
    SetStatus("Erase Check...");
    Send({cmd::kBlankCheckRom, static_cast<std::uint8_t>(Chip().WordMask >> 8 & 0xFF)});
    linkState_ = LinkState::BlankRom;
}

// Byte by byte: 'B' marks each 256 words checked, then 'Y', 'N' or 'C' gives the verdict.
void LinkEngine::OnBlankRom() {
    while (!rxBuffer_.empty()) {
        const std::uint8_t byte = rxBuffer_.front();
        rxBuffer_.erase(rxBuffer_.begin());
        if (linkState_ != LinkState::BlankRom) {
            // Nothing may follow the verdict before the board has seen our next command.
            rxError_ = true;
            return;
        }
        switch (byte) {
        case reply::kBlankProgress:
            dataIndex_ += 256;
            SetProgress(dataIndex_);
            break;
        case reply::kYes:
            dataIndex_ += 256;
            SetProgress(dataIndex_);
            SendOffOn();
            linkState_ = LinkState::BlankEepromStart;
            break;
        case reply::kNo:
            blankResult_ = 1;
            SendOffOn();
            linkState_ = LinkState::BlankEepromStart;
            break;
        case reply::kBlankButCalibration:
            blankResult_ = 16;
            SendOffOn();
            linkState_ = LinkState::BlankEepromStart;
            break;
        default:
            rxError_ = true;
            return;
        }
    }
}

void LinkEngine::OnBlankEepromStart() {
    if (!Expect({reply::kVoltagesOn})) return;
    rxBuffer_.clear();
    Send({cmd::kBlankCheckEeprom});
    linkState_ = LinkState::BlankEeprom;
}

void LinkEngine::OnBlankEeprom() {
    const std::uint8_t first = rxBuffer_.front();
    rxBuffer_.clear();
    if (first != reply::kYes && first != reply::kNo) {
        rxError_ = true;
        return;
    }
    SendOff();
    linkState_ = LinkState::BlankReport;
    if (first == reply::kNo) blankResult_ += 2;
}

std::string LinkEngine::BlankReportText() {
    const ChipRecord& chip = Chip();
    std::string text = "Blank Results: \r\r";
    if (chip.ROMsize != 0) {
        if (blankResult_ & 1) {
            text += "ROM = Not Erased";
        } else {
            text += "ROM = Erased";
            if (chip.CALword)
                text += (blankResult_ & 16) ? " (except calibration ROM)"
                                            : " (including calibration ROM)";
        }
    }
    if (chip.EEPROMsize != 0)
        text +=
            std::string("\r") + ((blankResult_ & 2) ? "EEPROM = Not Erased" : "EEPROM = Erased");
    const bool twelveBitWithoutId =
        chip.WordMask == 0xFFF && chip.CoreType != CoreTypeCode::BIT14_H;
    if (chip.ROMsize != 0 && !twelveBitWithoutId)
        text += std::string("\r") + ((blankResult_ & 4) ? "ID = Not Erased" : "ID = Erased");
    if (chip.ROMsize != 0)
        text += std::string("\r") + ((blankResult_ & 8) ? "Fuse = Not Erased" : "Fuse = Erased");
    return text;
}

void LinkEngine::OnBlankReport() {
    if (!Expect({reply::kVoltagesOff})) return;
    const ChipRecord& chip = Chip();
    for (int k = 1; k <= 8; ++k)
        if (configBlock_.IdDigit(k) != 0xF) {
            blankResult_ += 4;
            break;
        }
    for (int k = 1; k <= chip.FuseCount && k <= kMaxFuseWords; ++k) {
        int chipWord = configBlock_.Fuse(k);
        int blank = chip.FUSEblank[static_cast<std::size_t>(k - 1)];
        if (k == 1 && chip.BandGap) {
            chipWord &= 0xFFF;
            blank &= 0xFFF;
        }
        if (chipWord != blank) {
            blankResult_ += 8;
            break;
        }
    }
    const std::string report = BlankReportText();
    SetStatus("Blank results...");
    Timer1Off();
    SetProgress(0);
    rxBuffer_.clear();
    if (afterBlankState_ == LinkState::None) {
        // A chip that is not blank is the check's negative answer: front ends and the bench log
        // count it as a difference, as a verify that finds one.
        if (report.find("Not Erased") != std::string::npos) pendingOutcome_ = LinkOutcome::Mismatch;
        Message(MsgKind::Information, report);
        EndWith(LinkState::AwaitQuit);
    } else {
        AfterBlankDecision(report);
    }
    Timer1On();
}

void LinkEngine::OnEraseBeforeProgram() {
    if (!Expect({reply::kVoltagesOn})) return;
    rxBuffer_.clear();
    SetStatus("Erasing...");
    Send({cmd::kEraseChip});
    linkState_ = LinkState::EraseBeforeProgramDone;
}

void LinkEngine::OnEraseBeforeProgramDone() {
    if (!Expect({reply::kYes})) return;
    rxBuffer_.clear();
    SendOffOn();
    linkState_ = afterBlankState_;
}

// --- Erase Chip ---

void LinkEngine::OnEraseStart() {
    if (!Expect({reply::kVoltagesOn})) return;
    rxBuffer_.clear();
    const ChipRecord& chip = Chip();
    SetStatus("Erasing...");
    Send({cmd::kEraseChip});
    if (chip.ROMsize != 0) {
        linkState_ = chip.CALword ? LinkState::EraseCalOff : LinkState::EraseResult;
    } else {
        linkState_ = LinkState::EraseNoRom;
        SetProgressMax(chip.EEPROMsize);
    }
}

void LinkEngine::OnEraseCalOff() {
    if (!Expect({reply::kYes})) return;
    rxBuffer_.clear();
    Send({cmd::kVoltagesOffOn});
    linkState_ = LinkState::EraseCalWrite;
}

// The calibration word read in the prelude goes back into the erased chip.
void LinkEngine::OnEraseCalWrite() {
    if (!Expect({reply::kVoltagesOn})) return;
    const ChipRecord& chip = Chip();
    const auto at = [this](int position) {
        return static_cast<std::uint8_t>(configBlock_.At(position));
    };
    if (chip.CoreType == CoreTypeCode::BIT14_H) {
        Send({cmd::kWriteCalibration12, at(26), at(25), at(14), at(13)});
    } else {
        const int word = (chip.FUSEblank[0] & 0x0FFF) | (configBlock_.Fuse(1) & 0x3000);
        Send({cmd::kWriteCalibration, at(26), at(25), static_cast<std::uint8_t>(word >> 8 & 0xFF),
              static_cast<std::uint8_t>(word & 0xFF)});
    }
    rxBuffer_.clear();
    linkState_ = LinkState::EraseResult;
}

void LinkEngine::OnEraseResult() {
    if (rxBuffer_.size() != 1) {
        rxError_ = true;
        return;
    }
    const std::uint8_t answer = rxBuffer_[0];
    rxBuffer_.clear();
    Timer1Off();
    SetStatus("Erase result...");
    switch (answer) {
    case reply::kCalibrationFailed:
        Send({cmd::kVoltagesOff});
        pendingOutcome_ = LinkOutcome::Mismatch;
        Message(MsgKind::Error, std::string("Error writing new Calibration") +
                                    (Chip().BandGap ? " and BandGap" : ""));
        linkState_ = LinkState::EndExchange;
        break;
    case reply::kBandGapFailed:
        Send({cmd::kVoltagesOff});
        pendingOutcome_ = LinkOutcome::Mismatch;
        Message(MsgKind::Error, "Error writing new BandGap");
        linkState_ = LinkState::EndExchange;
        break;
    case reply::kYes:
        Send({cmd::kVoltagesOff});
        Message(MsgKind::Information, "Chip has been erased");
        linkState_ = LinkState::EndExchange;
        break;
    default:
        rxError_ = true;
        break;
    }
    Timer1On();
}

// Chips without ROM: 'C' marks each 256 bytes erased, 'Y' ends; the 'Y' is echoed so that state
// 253 reports it. Marks that arrive together are taken one by one.
void LinkEngine::OnEraseNoRom() {
    while (!rxBuffer_.empty()) {
        const std::uint8_t byte = rxBuffer_.front();
        rxBuffer_.erase(rxBuffer_.begin());
        if (byte == reply::kEraseProgress && linkState_ == LinkState::EraseNoRom) {
            dataIndex_ += 256;
            SetProgress(dataIndex_);
        } else if (byte == reply::kYes && linkState_ == LinkState::EraseNoRom) {
            Send({cmd::kEcho, reply::kYes});
            SetProgress(0);
            linkState_ = LinkState::EraseResult;
        } else {
            rxError_ = true;
            return;
        }
    }
}

} // namespace bw
