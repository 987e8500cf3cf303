#pragma once
// Telnet framing and the COM-PORT option (RFC 854/855/2217), without any I/O: both the client
// transport and the stand-in board's server use it, so the two sides share one codec.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw::telnet {

using Bytes = std::vector<std::uint8_t>;

// Telnet commands.
inline constexpr std::uint8_t kSE = 240;
inline constexpr std::uint8_t kNOP = 241;
inline constexpr std::uint8_t kBRK = 243;
inline constexpr std::uint8_t kSB = 250;
inline constexpr std::uint8_t kWILL = 251;
inline constexpr std::uint8_t kWONT = 252;
inline constexpr std::uint8_t kDO = 253;
inline constexpr std::uint8_t kDONT = 254;
inline constexpr std::uint8_t kIAC = 255;

// Telnet options this program negotiates.
inline constexpr std::uint8_t kOptBinary = 0;
inline constexpr std::uint8_t kOptEcho = 1;
inline constexpr std::uint8_t kOptSga = 3; // suppress go-ahead
inline constexpr std::uint8_t kOptComPort = 44;

// COM-PORT-OPTION commands as the client sends them; the server answers with the code + 100.
enum class ComPortCmd : std::uint8_t {
    SignatureReq = 0,
    SetBaudrate = 1,
    SetDatasize = 2,
    SetParity = 3,
    SetStopsize = 4,
    SetControl = 5,
    NotifyLinestate = 6,
    NotifyModemstate = 7,
    FlowcontrolSuspend = 8,
    FlowcontrolResume = 9,
    SetLinestateMask = 10,
    SetModemstateMask = 11,
    PurgeData = 12,
};
inline constexpr std::uint8_t kServerOffset = 100;

// Values of SET-PARITY, SET-STOPSIZE, SET-CONTROL and PURGE-DATA.
enum class ComParity : std::uint8_t {
    Request = 0,
    None = 1,
    Odd = 2,
    Even = 3,
    Mark = 4,
    Space = 5
};
enum class ComStopSize : std::uint8_t { Request = 0, One = 1, Two = 2, OneAndHalf = 3 };
enum class ComControl : std::uint8_t {
    RequestFlow = 0,
    FlowNone = 1,
    FlowXonXoff = 2,
    FlowHardware = 3,
    RequestBreak = 4,
    BreakOn = 5,
    BreakOff = 6,
    RequestDtr = 7,
    DtrOn = 8,
    DtrOff = 9,
    RequestRts = 10,
    RtsOn = 11,
    RtsOff = 12,
    RequestInboundFlow = 13,
    InboundFlowNone = 14,
    InboundFlowXonXoff = 15,
    InboundFlowHardware = 16,
    FlowDcd = 17,
    InboundFlowDtr = 18,
    FlowDsr = 19,
};
enum class ComPurge : std::uint8_t { Receive = 1, Transmit = 2, Both = 3 };

// NOTIFY-MODEMSTATE bits.
inline constexpr std::uint8_t kModemDeltaCts = 0x01;
inline constexpr std::uint8_t kModemDeltaDsr = 0x02;
inline constexpr std::uint8_t kModemRingTrailingEdge = 0x04;
inline constexpr std::uint8_t kModemDeltaCd = 0x08;
inline constexpr std::uint8_t kModemCts = 0x10;
inline constexpr std::uint8_t kModemDsr = 0x20;
inline constexpr std::uint8_t kModemRing = 0x40;
inline constexpr std::uint8_t kModemCd = 0x80;
// NOTIFY-LINESTATE bits.
inline constexpr std::uint8_t kLineBreak = 0x10;
inline constexpr std::uint8_t kLineTxHoldingEmpty = 0x20;
inline constexpr std::uint8_t kLineTxShiftEmpty = 0x40;

// Data with every IAC doubled, ready for the wire.
Bytes Escape(const std::uint8_t* data, std::size_t size);
void AppendEscaped(Bytes& out, const std::uint8_t* data, std::size_t size);

// IAC verb option, e.g. IAC WILL BINARY.
Bytes Negotiation(std::uint8_t verb, std::uint8_t option);
// IAC SB option payload... IAC SE, with IAC in the payload doubled.
Bytes Subnegotiation(std::uint8_t option, const Bytes& payload);

// A COM-PORT subnegotiation: IAC SB 44 code value... IAC SE. The server side passes
// code + kServerOffset.
Bytes ComPortCommand(std::uint8_t code, const Bytes& value);
Bytes ComPortCommand(ComPortCmd cmd, const Bytes& value);
Bytes SetBaudrate(std::uint32_t baud); // four bytes, network order
Bytes SetDatasize(std::uint8_t bits);
Bytes SetParity(ComParity parity);
Bytes SetStopsize(ComStopSize stop);
Bytes SetControl(ComControl control);
Bytes PurgeData(ComPurge what);
Bytes SetModemstateMask(std::uint8_t mask);
Bytes SetLinestateMask(std::uint8_t mask);

// One COM-PORT subnegotiation split into its command code and value.
struct ComPortMessage {
    std::uint8_t code = 0; // as sent: 0..12 from a client, 100..112 from a server
    Bytes value;
};
// Reads the payload of an SB for option 44 (the bytes after the option byte).
std::optional<ComPortMessage> ParseComPort(const Bytes& payload);
// The 32-bit value of a SET-BAUDRATE (network order); nullopt if the value is not four bytes.
std::optional<std::uint32_t> BaudrateValue(const Bytes& value);

// What the decoder found in the byte stream, in arrival order.
struct Item {
    enum class Kind {
        Data,           // bytes of user data, IAC IAC already folded to one 255
        Negotiation,    // IAC WILL/WONT/DO/DONT option
        Subnegotiation, // IAC SB option ... IAC SE
        Command,        // any other two-byte command (NOP, BRK, ...)
    };
    Kind kind = Kind::Data;
    std::uint8_t verb = 0;   // Negotiation: WILL..DONT; Command: the command byte
    std::uint8_t option = 0; // Negotiation and Subnegotiation
    Bytes bytes;             // Data: the bytes; Subnegotiation: the payload after the option
};

// Incremental telnet decoder: a sequence may be split anywhere between two feeds.
class Decoder {
  public:
    // Appends what the bytes complete to items; data runs are merged into one Data item per call.
    void feed(const std::uint8_t* data, std::size_t size, std::vector<Item>& items);
    void reset() { *this = Decoder(); }

  private:
    enum class State { Data, Iac, Verb, SbOption, SbData, SbIac };
    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    std::uint8_t sbOption_ = 0;
    Bytes sb_;
    // Bounds an SB that never ends, so a broken peer cannot grow it without limit.
    static constexpr std::size_t kMaxSubnegotiation = 4096;
};

// The telnet options each side keeps, enough for RFC 2217: which options this side agrees to
// enable on request, and the answers to the peer's requests.
class OptionPolicy {
  public:
    // Options we accept for ourselves (peer says DO x -> WILL x) and for the peer (WILL x -> DO x).
    OptionPolicy(std::vector<std::uint8_t> localOk, std::vector<std::uint8_t> remoteOk);
    // Reply to one negotiation, or empty when none is due (already in that state: no loop).
    Bytes answer(std::uint8_t verb, std::uint8_t option);
    // Marks an option we asked for ourselves, so the peer's confirmation is not answered again.
    void requested(std::uint8_t verb, std::uint8_t option);
    bool localEnabled(std::uint8_t option) const { return local_[option]; }
    bool remoteEnabled(std::uint8_t option) const { return remote_[option]; }

  private:
    bool allowed(const std::vector<std::uint8_t>& list, std::uint8_t option) const;
    std::vector<std::uint8_t> localOk_;
    std::vector<std::uint8_t> remoteOk_;
    bool local_[256] = {};
    bool remote_[256] = {};
};

} // namespace bw::telnet
