#pragma once
// What the protocol engine needs from the world around it: the serial port, timers, a place to
// show its state, and the other subsystems of the program. All of it is behind small interfaces
// so the engine stays pure logic and runs in tests with a fake clock and a stand-in board.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "chipdb/chip_record.h"
#include "codemem/code_memory.h"
#include "common/scheduler.h"

namespace bw {

// The serial port as the engine uses it. Sends on a closed port are dropped by the port.
class LinkPort {
  public:
    virtual ~LinkPort() = default;
    // Opens the numbered port (1..9), closing whatever was open; false on any failure. A port
    // that opens in the background counts as open at once; if it fails after all, the engine's
    // PortFailed() is called.
    virtual bool open(int portNumber) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void send(const std::uint8_t* data, std::size_t size) = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    virtual void purgeReceive() = 0;
    // Why the last open failed, naming the port and where it leads ("\r" line breaks); empty
    // when the port has nothing to add.
    virtual std::string openFailure() const { return {}; }
};

// What a chip command ended with, for front ends that map it to an exit code.
enum class LinkOutcome {
    Success,
    Refused,       // refused before it started, or declined by the user on the way
    Cancelled,     // the Cancel button
    Mismatch,      // verify, read-back or programming difference; wrong firmware or board model
    NoAnswer,      // the board stayed silent
    ProtocolError, // unexpected reply, or a command the firmware does not support
    PortFailed,    // the port that was opening did not open after all
};

enum class LinkOperation {
    Reset,
    Program,
    Read,
    Verify,
    Blank,
    Erase,
    ChipInfo,
    CalibrationRead,
    DebugRead,
    DebugWrite,
    Protocol,
};

struct ProgressBar {
    int Max = 100;
    int Position = 0;
};

// Notifications to whatever shows the link's state. All have empty defaults.
class LinkView {
  public:
    virtual ~LinkView() = default;
    virtual void StatusChanged(const std::string& /*text*/) {}
    virtual void ProgressChanged(const ProgressBar& /*bar*/) {}
    // Anything else in the link's facts (LinkFacts) changed.
    virtual void ScreenChanged() {}
    // A chip command or a board reset begins its exchange with the board.
    virtual void Started(LinkOperation /*op*/) {}
    // A chip command or a board reset came to its end.
    virtual void Finished(LinkOperation /*op*/, LinkOutcome /*outcome*/) {}
    // The link pressed Program by itself (a quick run after the board's announcement, the auto
    // program loop after a chip was put in); like the button, each press ends with one Finished.
    virtual void ProgramPressedItself() {}
    // The watchdog ran out (1.4 s of silence, or 0.4 s after the probe); verdict: "reset failed",
    // "not responding" or "probe".
    virtual void WatchdogFired(const char* /*verdict*/) {}
};

// Program switches the link reads; the application owns their menu items.
struct LinkOptions {
    bool QuickMode = false;
    bool IgnoreBlankCheck = false;
    bool AutoUpdateFiles = true;
    bool ICSPMode = false;
};

// Where the link reads its switches, at the moment it acts on them. The program answers from the
// menu items that own them, so the link keeps no copy that could fall behind a click.
class LinkSwitches {
  public:
    virtual ~LinkSwitches() = default;
    virtual LinkOptions CurrentLinkOptions() const = 0;
};

enum class EraseChoice { EraseCheck, EraseChip };

struct ProgrammingCounts {
    int RomWords = 0;    // RomWordsToProgram
    int EepromBytes = 0; // EepromBytesToProgram
};

// Calls into the other subsystems. Defaults make a minimal host usable for tests and tools.
class LinkHost {
  public:
    virtual ~LinkHost() = default;

    // The selected chip (nullptr when ChipSelect has no selection) and the code memory.
    virtual const ChipRecord* SelectedChip() = 0;
    virtual CodeMemory& Code() = 0;

    // Model change with reload: changed data offered for saving first (false: the user wanted
    // it kept and it was not written, so the change stops), then chip selector cleared, chip
    // list reloaded for the new model, code memory cleared, caption and socket redrawn.
    virtual bool FileSaveQuery() { return true; }
    virtual void DeselectChip() {}
    virtual void ReloadChipList() {}
    virtual void ResetCodeMemory();
    virtual void SetCaption() {}
    virtual void DrawTheSocket() {}

    // Program command: reload the HEX files (Auto Update Files); false stops the command.
    virtual bool LoadMultipleHexFiles() { return true; }
    // Program command: the OSCAL word's instruction form; false stops the command.
    virtual bool CheckOscalValue() { return true; }
    // Program command: the last word on the image before the run, after the files are reloaded
    // and before anything is sent (a serial number, calibration values put back); false stops
    // the command with nothing sent.
    virtual bool BeforeProgramming() { return true; }
    // Program command: the last word on the image once every question of the run is answered,
    // immediately before the first byte goes to the chip (the chip's serial number is reserved
    // here, so a chip that is not programmed spends none). It changes no more of the image than
    // BeforeProgramming did (the counts stand); false stops the run.
    virtual bool BeforeWritingChip() { return true; }
    // Program command: how many ROM words and EEPROM bytes the run sends.
    virtual ProgrammingCounts SetProgrammingDataSize();
    // Program command: the fuse editor opened as the Fuses button does.
    virtual void OpenFuseEditor() {}
    // Read command with changed data: save as the Save button does; true when a file was
    // written (else the Read stops, and the data stays).
    virtual bool SaveFile() { return false; }
    // Calibration check of a programming run against the chip's configuration (26 bytes);
    // true goes on, false stops the run.
    virtual bool CalibrationCheck(const std::uint8_t* /*configBlock*/) { return true; }

    // After a read filled ID and fuses: the fuse editor follows the fuse words.
    virtual void UpdateFuses(bool /*sixteenBit*/) {}
    // After a read: the calibration dialog shows the code memory's values (no form check).
    virtual void SetOscalFmValues() {}
    // After a read: display lines rebuilt and the code view redrawn.
    virtual void CreateCodeData();
    // The calibration read's result for the calibration dialog's edits.
    virtual void CalibrationReadResult(const std::string& /*oscal*/,
                                       const std::string& /*bandgap*/) {}
    // Every link reset enables the calibration dialog's panel again.
    virtual void EnableCalibrationPanel() {}

    // Modal dialogs: the erase dialog (nullopt: Cancel), the port dialog (the edit's text in,
    // the entered number out; nullopt: Cancel), the debug vector dialog (edit text in and out;
    // false: not OK).
    virtual std::optional<EraseChoice> EraseDialog() { return EraseChoice::EraseCheck; }
    virtual std::optional<int> PortDialog(const std::string& /*current*/) { return std::nullopt; }
    virtual bool DebugDialog(std::string& /*text*/) { return false; }

    // Quick run: the program ends.
    virtual void CloseMainWindow() {}
};

} // namespace bw
