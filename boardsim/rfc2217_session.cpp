#include "boardsim/rfc2217_session.h"

#include <string>

namespace bw::sim {

using telnet::Bytes;

namespace {

Bytes Reply(telnet::ComPortCmd cmd, const Bytes& value) {
    return telnet::ComPortCommand(
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(cmd) + telnet::kServerOffset), value);
}

void Append(Bytes& out, const Bytes& more) {
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace

Rfc2217Session::Rfc2217Session(Hooks hooks)
    : hooks_(std::move(hooks)),
      policy_({telnet::kOptBinary, telnet::kOptSga},
              {telnet::kOptBinary, telnet::kOptSga, telnet::kOptComPort}) {}

Bytes Rfc2217Session::greeting() {
    Bytes out;
    const std::pair<std::uint8_t, std::uint8_t> asks[] = {
        {telnet::kWILL, telnet::kOptBinary}, {telnet::kDO, telnet::kOptBinary},
        {telnet::kWILL, telnet::kOptSga},    {telnet::kDO, telnet::kOptSga},
        {telnet::kDO, telnet::kOptComPort},
    };
    for (const auto& [verb, option] : asks) {
        policy_.requested(verb, option);
        Append(out, telnet::Negotiation(verb, option));
    }
    return out;
}

Bytes Rfc2217Session::fromClient(const std::uint8_t* data, std::size_t size) {
    std::vector<telnet::Item> items;
    decoder_.feed(data, size, items);
    Bytes out;
    for (const auto& item : items) {
        switch (item.kind) {
        case telnet::Item::Kind::Data:
            if (hooks_.data && !item.bytes.empty())
                hooks_.data(item.bytes.data(), item.bytes.size());
            break;
        case telnet::Item::Kind::Negotiation:
            Append(out, policy_.answer(item.verb, item.option));
            break;
        case telnet::Item::Kind::Subnegotiation:
            if (item.option == telnet::kOptComPort) Append(out, comPort(item.bytes));
            break;
        case telnet::Item::Kind::Command:
            break; // NOP, BRK and the like mean nothing to the board
        }
    }
    return out;
}

LineFormat Rfc2217Session::line() const {
    LineFormat line;
    line.baud = static_cast<int>(baud_);
    line.dataBits = dataSize_;
    // The COM-PORT codes: parity 1 none, 2 odd, 3 even, 4 mark, 5 space; stop size 1, 2, 3 (1.5).
    static constexpr char kParity[] = {'?', 'N', 'O', 'E', 'M', 'S'};
    line.parity = parity_ >= 1 && parity_ <= 5 ? kParity[parity_] : '?';
    line.stopBits = stopSize_ == 3 ? 15 : stopSize_;
    return line;
}

Bytes Rfc2217Session::comPort(const Bytes& payload) {
    const auto msg = telnet::ParseComPort(payload);
    if (!msg || msg->code > static_cast<std::uint8_t>(telnet::ComPortCmd::PurgeData))
        return {}; // a server code or something unknown: not ours to answer
    const auto cmd = static_cast<telnet::ComPortCmd>(msg->code);
    const Bytes& v = msg->value;
    const std::uint8_t first = v.empty() ? 0 : v[0];
    switch (cmd) {
    case telnet::ComPortCmd::SignatureReq:
        if (!v.empty()) return {}; // the client's own signature
        {
            const std::string sig = "burnwell-boardsim";
            return Reply(cmd, Bytes(sig.begin(), sig.end()));
        }
    case telnet::ComPortCmd::SetBaudrate:
        if (auto baud = telnet::BaudrateValue(v); baud && *baud != 0) lineSet(baud_, *baud);
        return Reply(
            cmd, {static_cast<std::uint8_t>(baud_ >> 24), static_cast<std::uint8_t>(baud_ >> 16),
                  static_cast<std::uint8_t>(baud_ >> 8), static_cast<std::uint8_t>(baud_)});
    case telnet::ComPortCmd::SetDatasize:
        if (first != 0) lineSet(dataSize_, first);
        return Reply(cmd, {static_cast<std::uint8_t>(dataSize_)});
    case telnet::ComPortCmd::SetParity:
        if (first != 0) lineSet(parity_, first);
        return Reply(cmd, {static_cast<std::uint8_t>(parity_)});
    case telnet::ComPortCmd::SetStopsize:
        if (first != 0) lineSet(stopSize_, first);
        return Reply(cmd, {static_cast<std::uint8_t>(stopSize_)});
    case telnet::ComPortCmd::SetControl:
        return control(first);
    case telnet::ComPortCmd::NotifyLinestate:
    case telnet::ComPortCmd::NotifyModemstate:
        return {}; // only a server sends these
    case telnet::ComPortCmd::FlowcontrolSuspend:
    case telnet::ComPortCmd::FlowcontrolResume:
        return Reply(cmd, {});
    case telnet::ComPortCmd::SetLinestateMask:
        lineMask_ = first;
        return Reply(cmd, {lineMask_});
    case telnet::ComPortCmd::SetModemstateMask:
        modemMask_ = first;
        return Reply(cmd, {modemMask_});
    case telnet::ComPortCmd::PurgeData:
        if (hooks_.purge && first >= 1 && first <= 3)
            hooks_.purge(static_cast<telnet::ComPurge>(first));
        return Reply(cmd, {first});
    }
    return {};
}

Bytes Rfc2217Session::control(std::uint8_t value) {
    using C = telnet::ComControl;
    std::uint8_t answer = value;
    switch (static_cast<C>(value)) {
    case C::DtrOn:
    case C::DtrOff:
        dtr_ = value == static_cast<std::uint8_t>(C::DtrOn);
        if (hooks_.dtr) hooks_.dtr(dtr_);
        break;
    case C::RtsOn:
    case C::RtsOff:
        rts_ = value == static_cast<std::uint8_t>(C::RtsOn);
        if (hooks_.rts) hooks_.rts(rts_);
        break;
    case C::RequestDtr:
        answer = static_cast<std::uint8_t>(dtr_ ? C::DtrOn : C::DtrOff);
        break;
    case C::RequestRts:
        answer = static_cast<std::uint8_t>(rts_ ? C::RtsOn : C::RtsOff);
        break;
    case C::RequestFlow:
    case C::RequestInboundFlow:
        answer = flow_;
        break;
    case C::RequestBreak:
        answer = static_cast<std::uint8_t>(C::BreakOff);
        break;
    case C::FlowNone:
    case C::FlowXonXoff:
    case C::FlowHardware:
        flow_ = value;
        break;
    case C::BreakOn:
    case C::BreakOff:
    case C::InboundFlowNone:
    case C::InboundFlowXonXoff:
    case C::InboundFlowHardware:
    case C::FlowDcd:
    case C::InboundFlowDtr:
    case C::FlowDsr:
        break;
    }
    return Reply(telnet::ComPortCmd::SetControl, {answer});
}

} // namespace bw::sim
