#pragma once
// The link state numbers of the command exchange with the board. The numbers are those the
// protocol is documented with, so a trace can be read against the protocol description.

namespace bw {

enum class LinkState : int {
    None = -1, // OperationCode of the chip-info and calibration reads; AfterBlankState of a report
    Idle = 0,  // also: the board's announcement after a reset
    PortOn = 1,
    // prelude
    Params = 10,
    BoardType = 11,
    BoardTypeX = 12,
    VoltsOn = 13,
    ConfigRead = 14,
    ChipIdCheck = 15,
    // read
    ReadRomStart = 50,
    ReadRom = 51,
    ReadEepromStart = 52,
    ReadEeprom = 53,
    ReadDone = 60,
    // verify
    VerifyRomStart = 100,
    VerifyRom = 101,
    VerifyEepromStart = 102,
    VerifyEeprom = 103,
    VerifyConfig = 110,
    // blank check
    BlankRomStart = 200,
    BlankRom = 201,
    BlankEepromStart = 202,
    BlankEeprom = 203,
    BlankReport = 204,
    EraseBeforeProgram = 205,
    EraseBeforeProgramDone = 206,
    // erase chip
    EraseStart = 250,
    EraseCalOff = 251,
    EraseCalWrite = 252,
    EraseResult = 253,
    EraseNoRom = 255,
    // programming
    ProgRomStart = 400,
    ProgRom = 401,
    ProgEepromStart = 402,
    ProgEeprom = 403,
    ProgEepromCheckStart = 404,
    ProgEepromCheck = 405,
    ProgConfig = 406,
    ProgConfigOff = 407,
    ProgConfigOn = 408,
    ProgConfigRead = 409,
    ProgConfigBlock = 410,
    ProgConfigCheck = 411,
    Prog16IdOff = 430,
    Prog16IdOn = 431,
    Prog16IdRead = 432,
    Prog16IdBlock = 433,
    Prog16FuseOff = 451,
    Prog16FuseOn = 452,
    Prog16FuseRead = 453,
    Prog16FuseCheck = 454,
    // end of an exchange
    EndExchange = 500,
    AwaitQuit = 501,
    // auto program
    AutoRemovalAck = 502,
    AutoRemoval = 503,
    AutoInsertAck = 600,
    AutoInsert = 601,
    // debug vector
    DebugWriteStart = 550,
    DebugWriteResult = 551,
    DebugReadStart = 560,
    DebugReadResult = 561,
    // link control
    ProtocolQuery = 750,
    Probe = 760,
};

inline int StateNumber(LinkState s) {
    return static_cast<int>(s);
}

} // namespace bw
