#pragma once
// Where a port leads: a local device, an RFC 2217 server, or the stand-in board. Also the
// parser of the command line's --port value.

#include <optional>
#include <string>
#include <string_view>

namespace bw {

struct PortAddress {
    enum class Kind { Device, Rfc2217, Sim };
    Kind kind = Kind::Device;
    std::string device; // Device: the path; empty when no device answers to the number
    std::string host;   // Rfc2217: host name or address (IPv6 without brackets)
    int tcpPort = 0;    // Rfc2217: 1..65535

    bool operator==(const PortAddress&) const = default;
};

// "/dev/ttyUSB0" (any absolute path), "rfc2217://host:port" ("[::1]:port" for IPv6) or "sim".
std::optional<PortAddress> ParsePortAddress(std::string_view text);
// The text ParsePortAddress reads back.
std::string FormatPortAddress(const PortAddress& address);

// The command line's --port: a port number 1..9, or an address.
struct PortChoice {
    int number = 0;                     // 1..9 when a number was given
    std::optional<PortAddress> address; // when an address was given
};
// False with a reason in *error when the text is neither.
bool ParsePortArgument(std::string_view text, PortChoice& choice, std::string* error);

} // namespace bw
