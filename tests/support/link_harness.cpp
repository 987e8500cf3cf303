/*
 * Drives the link engine on a manual clock, with byte builders, a scripted far end and ready-made
 * chip records for the cases. What the engine sends goes to the port's peer, and replies wait in a
 * queue until deliver() hands them over as receive events. Time moves only when a case runs the
 * clock, so timeouts take no real time. Results are read back from the operations the view
 * recorded as finished.
 */
#include "support/link_harness.h"

#include <algorithm>
#include <cstdio>

#include "support/chip_builder.h"

namespace bw::test {

Bytes B(std::initializer_list<int> values) {
    Bytes out;
    for (const int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

Bytes S(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Hex(const Bytes& bytes) {
    std::string out;
    char buf[4];
    for (const auto b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

// --- scripted peer ---

void ScriptedPeer::hostBytes(const Bytes& bytes) {
    // Bytes collect across sends, so a step may be met by several sends and one send may meet
    // several steps. Matching goes by length alone: a step expecting 3 bytes takes the first 3
    // pending, right or wrong, and still queues its replies. Only the first mismatch is kept,
    // since later ones often follow from it.
    pendingHost.insert(pendingHost.end(), bytes.begin(), bytes.end());
    while (!steps.empty() && pendingHost.size() >= steps.front().expect.size()) {
        Step step = std::move(steps.front());
        steps.pop_front();
        const Bytes got(pendingHost.begin(),
                        pendingHost.begin() + static_cast<std::ptrdiff_t>(step.expect.size()));
        pendingHost.erase(pendingHost.begin(),
                          pendingHost.begin() + static_cast<std::ptrdiff_t>(step.expect.size()));
        if (got != step.expect && failure.empty())
            failure = "expected " + Hex(step.expect) + "got " + Hex(got);
        for (auto& r : step.replies)
            if (!r.empty()) incoming->push_back(r);
    }
    if (steps.empty() && !pendingHost.empty() && failure.empty())
        failure = "unexpected host bytes " + Hex(pendingHost);
}

// --- rig ---

Rig::Rig(const HostFactory& makeHost)
    : hostStorage(makeHost ? makeHost(prompter) : std::make_unique<TestHost>()),
      host(*hostStorage) {
    host.chip = SmallFlash14();
}

void Rig::deliver() {
    while (!incoming.empty()) {
        // Taken off the queue before the engine sees it, because the handler can open a message
        // box whose hook calls deliver() again; the nested call must start at the next chunk.
        const Bytes next = std::move(incoming.front());
        incoming.pop_front();
        engine.Serial1RxData(next.data(), next.size());
    }
}

void Rig::run(long ms) {
    const long end = clock.now() + ms;
    for (;;) {
        deliver();
        if (!clock.runNext(end)) break;
    }
    deliver();
    clock.advance(end - clock.now());
}

bool Rig::runUntilFinished(LinkOperation op, long ms) {
    // Counted beforehand, so an earlier finish of the same operation does not end the wait.
    const int before = finishedCount(op);
    for (long t = 0; t < ms; t += 10) {
        deliver();
        // BoardRig's hook advances its board by 10 ms, the same step as the clock below; change
        // both together.
        if (poll) poll();
        deliver();
        if (finishedCount(op) > before) return true;
        clock.advance(10);
    }
    deliver();
    return finishedCount(op) > before;
}

void Rig::connect(int model) {
    engine.SetProgramVersion(model, false);
    engine.ActivateSerialPort(1);
    engine.ResetProgrammer();
    clock.advance(1000);
    deliverNow(B({'B', model}));
    // Clears the traces of the handshake, so a case sees only what it causes itself.
    port.sent.clear();
    port.dtr.clear();
    view.statuses.clear();
    view.finished.clear();
    prompter.asked.clear();
}

int Rig::finishedCount(LinkOperation op) const {
    return static_cast<int>(std::count_if(view.finished.begin(), view.finished.end(),
                                          [op](const FinishedOp& f) { return f.op == op; }));
}

std::optional<LinkOutcome> Rig::outcome(LinkOperation op) const {
    for (auto it = view.finished.rbegin(); it != view.finished.rend(); ++it)
        if (it->op == op) return it->outcome;
    return std::nullopt;
}

// --- chips ---

ChipRecord SmallFlash14(int romWords, int eepromBytes) {
    return ChipBuilder("16F84A", CoreTypeCode::BIT14_A)
        .Rom(romWords)
        .Eeprom(eepromBytes)
        .Fuses(1)
        .Id(0x0560)
        .Power(2)
        .Programming(10, 1, 1);
}

ChipRecord Chip16Bit(int romWords, int eepromBytes) {
    return ChipBuilder("18F252", CoreTypeCode::BIT16_A)
        .Rom(romWords)
        .Eeprom(eepromBytes)
        .FuseBlanks({0x27FF, 0x0F0F, 0x01FF, 0x0085, 0xC00F, 0xE00F, 0x400F})
        .Id(0x0420)
        .Power(4);
}

ChipRecord Chip12Bit(int romWords) {
    return ChipBuilder("12C508A", CoreTypeCode::BIT12_A)
        .Rom(romWords)
        .Fuses(1)
        .Flash(false)
        .CalWord()
        .Flags(1);
}

// Builds 27 bytes: 'C', then a 26-byte block of chip ID, eight ID digits, seven fuse words and the
// calibration word. Words go low byte first, so 0x0560 becomes 60 05.
Bytes ConfigReply(int chipIdWord, const std::string& id, std::initializer_list<int> fuses,
                  int calWord) {
    Bytes r{'C', static_cast<std::uint8_t>(chipIdWord & 0xFF),
            static_cast<std::uint8_t>(chipIdWord >> 8)};
    for (std::size_t i = 0; i < 8; ++i) {
        // A short ID is padded with 'F'; letters must be upper case, 'A' giving 10.
        const char c = i < id.size() ? id[i] : 'F';
        r.push_back(static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10));
    }
    std::vector<int> f(fuses);
    f.resize(7, 0xFFFF);
    for (const int w : f) {
        r.push_back(static_cast<std::uint8_t>(w & 0xFF));
        r.push_back(static_cast<std::uint8_t>(w >> 8 & 0xFF));
    }
    r.push_back(static_cast<std::uint8_t>(calWord & 0xFF));
    r.push_back(static_cast<std::uint8_t>(calWord >> 8 & 0xFF));
    return r;
}

} // namespace bw::test
