#include "telnet/telnet_codec.h"

#include <algorithm>

namespace bw::telnet {

void AppendEscaped(Bytes& out, const std::uint8_t* data, std::size_t size) {
    out.reserve(out.size() + size);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(data[i]);
        if (data[i] == kIAC) out.push_back(kIAC);
    }
}

Bytes Escape(const std::uint8_t* data, std::size_t size) {
    Bytes out;
    AppendEscaped(out, data, size);
    return out;
}

Bytes Negotiation(std::uint8_t verb, std::uint8_t option) {
    return {kIAC, verb, option};
}

Bytes Subnegotiation(std::uint8_t option, const Bytes& payload) {
    // The option code is a code, not data: it goes out as it is (option 255 included), the way
    // the decoder takes it.
    Bytes out{kIAC, kSB, option};
    AppendEscaped(out, payload.data(), payload.size());
    out.push_back(kIAC);
    out.push_back(kSE);
    return out;
}

Bytes ComPortCommand(std::uint8_t code, const Bytes& value) {
    Bytes payload{code};
    payload.insert(payload.end(), value.begin(), value.end());
    return Subnegotiation(kOptComPort, payload);
}

Bytes ComPortCommand(ComPortCmd cmd, const Bytes& value) {
    return ComPortCommand(static_cast<std::uint8_t>(cmd), value);
}

Bytes SetBaudrate(std::uint32_t baud) {
    return ComPortCommand(ComPortCmd::SetBaudrate,
                          {static_cast<std::uint8_t>(baud >> 24),
                           static_cast<std::uint8_t>(baud >> 16),
                           static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)});
}

Bytes SetDatasize(std::uint8_t bits) {
    return ComPortCommand(ComPortCmd::SetDatasize, {bits});
}

Bytes SetParity(ComParity parity) {
    return ComPortCommand(ComPortCmd::SetParity, {static_cast<std::uint8_t>(parity)});
}

Bytes SetStopsize(ComStopSize stop) {
    return ComPortCommand(ComPortCmd::SetStopsize, {static_cast<std::uint8_t>(stop)});
}

Bytes SetControl(ComControl control) {
    return ComPortCommand(ComPortCmd::SetControl, {static_cast<std::uint8_t>(control)});
}

Bytes PurgeData(ComPurge what) {
    return ComPortCommand(ComPortCmd::PurgeData, {static_cast<std::uint8_t>(what)});
}

Bytes SetModemstateMask(std::uint8_t mask) {
    return ComPortCommand(ComPortCmd::SetModemstateMask, {mask});
}

Bytes SetLinestateMask(std::uint8_t mask) {
    return ComPortCommand(ComPortCmd::SetLinestateMask, {mask});
}

std::optional<ComPortMessage> ParseComPort(const Bytes& payload) {
    if (payload.empty()) return std::nullopt;
    ComPortMessage msg;
    msg.code = payload[0];
    msg.value.assign(payload.begin() + 1, payload.end());
    return msg;
}

std::optional<std::uint32_t> BaudrateValue(const Bytes& value) {
    if (value.size() != 4) return std::nullopt;
    return (std::uint32_t{value[0]} << 24) | (std::uint32_t{value[1]} << 16) |
           (std::uint32_t{value[2]} << 8) | std::uint32_t{value[3]};
}

void Decoder::feed(const std::uint8_t* data, std::size_t size, std::vector<Item>& items) {
    Item* run = nullptr; // the Data item this call is filling, while it is the last item
    auto appendData = [&](std::uint8_t b) {
        if (run == nullptr) {
            items.push_back(Item{});
            run = &items.back();
        }
        run->bytes.push_back(b);
    };
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t b = data[i++];
        switch (state_) {
        case State::Data:
            if (b == kIAC) {
                state_ = State::Iac;
            } else {
                appendData(b);
            }
            break;
        case State::Iac:
            if (b == kIAC) {
                appendData(kIAC);
                state_ = State::Data;
            } else if (b == kWILL || b == kWONT || b == kDO || b == kDONT) {
                verb_ = b;
                state_ = State::Verb;
            } else if (b == kSB) {
                state_ = State::SbOption;
            } else {
                Item item;
                item.kind = Item::Kind::Command;
                item.verb = b;
                items.push_back(std::move(item));
                run = nullptr;
                state_ = State::Data;
            }
            break;
        case State::Verb: {
            Item item;
            item.kind = Item::Kind::Negotiation;
            item.verb = verb_;
            item.option = b;
            items.push_back(std::move(item));
            run = nullptr;
            state_ = State::Data;
            break;
        }
        case State::SbOption:
            sbOption_ = b;
            sb_.clear();
            state_ = State::SbData;
            break;
        case State::SbData:
            if (b == kIAC) {
                state_ = State::SbIac;
            } else if (sb_.size() < kMaxSubnegotiation) {
                sb_.push_back(b);
            }
            break;
        case State::SbIac:
            if (b == kIAC) {
                if (sb_.size() < kMaxSubnegotiation) sb_.push_back(kIAC);
                state_ = State::SbData;
            } else if (b == kSE) {
                Item item;
                item.kind = Item::Kind::Subnegotiation;
                item.option = sbOption_;
                item.bytes = std::move(sb_);
                sb_.clear();
                items.push_back(std::move(item));
                run = nullptr;
                state_ = State::Data;
            } else {
                // A command inside SB without SE: the peer broke framing. Drop the SB and treat
                // the byte as a command start, which resynchronises on the next IAC.
                sb_.clear();
                state_ = State::Iac;
                --i; // look at this byte again, now as the byte after IAC
            }
            break;
        }
    }
}

OptionPolicy::OptionPolicy(std::vector<std::uint8_t> localOk, std::vector<std::uint8_t> remoteOk)
    : localOk_(std::move(localOk)), remoteOk_(std::move(remoteOk)) {}

bool OptionPolicy::allowed(const std::vector<std::uint8_t>& list, std::uint8_t option) const {
    return std::find(list.begin(), list.end(), option) != list.end();
}

void OptionPolicy::requested(std::uint8_t verb, std::uint8_t option) {
    if (verb == kWILL) local_[option] = true;
    if (verb == kWONT) local_[option] = false;
    if (verb == kDO) remote_[option] = true;
    if (verb == kDONT) remote_[option] = false;
}

Bytes OptionPolicy::answer(std::uint8_t verb, std::uint8_t option) {
    if (verb == kDO) {
        if (!allowed(localOk_, option)) return Negotiation(kWONT, option);
        if (local_[option]) return {};
        local_[option] = true;
        return Negotiation(kWILL, option);
    }
    if (verb == kDONT) {
        if (!local_[option]) return {};
        local_[option] = false;
        return Negotiation(kWONT, option);
    }
    if (verb == kWILL) {
        if (!allowed(remoteOk_, option)) return Negotiation(kDONT, option);
        if (remote_[option]) return {};
        remote_[option] = true;
        return Negotiation(kDO, option);
    }
    if (verb == kWONT) {
        if (!remote_[option]) return {};
        remote_[option] = false;
        return Negotiation(kDONT, option);
    }
    return {};
}

} // namespace bw::telnet
