#include "boardsim/fault_plan.h"

#include <cstdlib>

namespace bw::sim {
namespace {

struct KindName {
    FaultKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {FaultKind::Silence, "silence"},      {FaultKind::Garbage, "garbage"},
    {FaultKind::Split, "split"},          {FaultKind::Join, "join"},
    {FaultKind::FailRomWord, "romfail"},  {FaultKind::WrongDeviceId, "devid"},
    {FaultKind::TypeX, "typex"},          {FaultKind::OldFirmware, "oldfw"},
    {FaultKind::CalWriteFail, "calfail"}, {FaultKind::BandGapWriteFail, "bgfail"},
};

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Decimal or 0x hexadecimal, the whole text.
bool ParseNumber(std::string_view text, long long& out) {
    std::string s(text);
    if (s.empty()) return false;
    char* end = nullptr;
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    out = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
    return end && *end == '\0';
}

bool ParseProbability(std::string_view text, double& out) {
    std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && out >= 0.0 && out <= 1.0;
}

bool ApplyKey(Fault& f, std::string_view key, std::string_view value, std::string* error) {
    if (key == "p") {
        if (!ParseProbability(value, f.probability))
            return Fail(error, "p wants a number from 0 to 1");
        return true;
    }
    long long n = 0;
    if (!ParseNumber(value, n)) return Fail(error, "not a number: " + std::string(value));
    if (key == "cmd" && n >= -1 && n <= 256)
        f.command = static_cast<int>(n);
    else if (key == "nth" && n >= 1 && n <= 1000000)
        f.nth = static_cast<int>(n);
    else if (key == "times" && n >= 0 && n <= 1000000)
        f.times = static_cast<int>(n);
    else if (key == "addr" && n >= 0 && n <= 0xFFFFFF)
        f.address = static_cast<int>(n);
    else if (key == "value" && n >= -1 && n <= 0xFFFF)
        f.value = static_cast<int>(n);
    else if (key == "count" && n >= 1 && n <= 4096)
        f.count = static_cast<int>(n);
    else
        return Fail(error, "bad key or value: " + std::string(key) + "=" + std::string(value));
    return true;
}

} // namespace

std::string FaultKindName(FaultKind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

std::optional<Fault> ParseFault(std::string_view spec, std::string* error) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= spec.size()) {
        const std::size_t comma = spec.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? spec.size() : comma;
        parts.push_back(spec.substr(start, end - start));
        start = end + 1;
    }
    Fault fault;
    bool known = false;
    for (const auto& k : kKinds)
        if (parts[0] == k.name) {
            fault.kind = k.kind;
            known = true;
        }
    if (!known) {
        Fail(error, "unknown fault kind: " + std::string(parts[0]));
        return std::nullopt;
    }
    // The command a kind is about, unless the fault text names another.
    switch (fault.kind) {
    case FaultKind::TypeX:
        fault.command = 20;
        break;
    case FaultKind::OldFirmware:
        fault.command = 21;
        break;
    case FaultKind::Silence:
    case FaultKind::Garbage:
    case FaultKind::Split:
    case FaultKind::Join:
    case FaultKind::FailRomWord:
    case FaultKind::WrongDeviceId:
    case FaultKind::CalWriteFail:
    case FaultKind::BandGapWriteFail:
        break;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t eq = parts[i].find('=');
        if (eq == std::string_view::npos) {
            Fail(error, "expected key=value: " + std::string(parts[i]));
            return std::nullopt;
        }
        if (!ApplyKey(fault, parts[i].substr(0, eq), parts[i].substr(eq + 1), error))
            return std::nullopt;
    }
    return fault;
}

std::uint64_t SeededRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int SeededRandom::below(int bound) {
    if (bound <= 1) return 0;
    return static_cast<int>(next() % static_cast<std::uint64_t>(bound));
}

bool SeededRandom::chance(double probability) {
    if (probability >= 1.0) return true;
    if (probability <= 0.0) return false;
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0) < probability;
}

} // namespace bw::sim
