#include "serial/port_address.h"

#include <charconv>

namespace bw {

namespace {

constexpr std::string_view kRfc2217Scheme = "rfc2217://";

bool ParseTcpPort(std::string_view text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535;
}

std::optional<PortAddress> ParseRfc2217(std::string_view rest) {
    PortAddress a;
    a.kind = PortAddress::Kind::Rfc2217;
    std::string_view portText;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            return std::nullopt;
        a.host = std::string(rest.substr(1, close - 1));
        portText = rest.substr(close + 2);
    } else {
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        a.host = std::string(rest.substr(0, colon));
        if (a.host.find(':') != std::string::npos) return std::nullopt; // IPv6 needs brackets
        portText = rest.substr(colon + 1);
    }
    if (a.host.empty() || a.host.find_first_of(" \t/") != std::string::npos) return std::nullopt;
    if (!ParseTcpPort(portText, a.tcpPort)) return std::nullopt;
    return a;
}

} // namespace

std::optional<PortAddress> ParsePortAddress(std::string_view text) {
    if (text == "sim") return PortAddress{PortAddress::Kind::Sim, {}, {}, 0};
    if (text.substr(0, kRfc2217Scheme.size()) == kRfc2217Scheme)
        return ParseRfc2217(text.substr(kRfc2217Scheme.size()));
    if (text.size() > 1 && text.front() == '/')
        return PortAddress{PortAddress::Kind::Device, std::string(text), {}, 0};
    return std::nullopt;
}

std::string FormatPortAddress(const PortAddress& a) {
    switch (a.kind) {
    case PortAddress::Kind::Device:
        return a.device;
    case PortAddress::Kind::Sim:
        return "sim";
    case PortAddress::Kind::Rfc2217: {
        const bool v6 = a.host.find(':') != std::string::npos;
        return std::string(kRfc2217Scheme) + (v6 ? "[" + a.host + "]" : a.host) + ":" +
               std::to_string(a.tcpPort);
    }
    }
    return {};
}

bool ParsePortArgument(std::string_view text, PortChoice& choice, std::string* error) {
    choice = PortChoice{};
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '9') {
        choice.number = text[0] - '0';
        return true;
    }
    if (auto a = ParsePortAddress(text)) {
        choice.address = std::move(a);
        return true;
    }
    if (error != nullptr) {
        *error = "invalid port '" + std::string(text) +
                 "': expected 1 to 9, a device path, rfc2217://host:port or sim";
    }
    return false;
}

} // namespace bw
