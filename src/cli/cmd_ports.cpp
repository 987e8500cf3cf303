// burnwell-cli ports: the machine's serial ports in port order, and what each port number leads
// to and why, from the one source the window's port dialog lists too.

#include <QJsonObject>
#include <ostream>

#include "cli/commands.h"
#include "runtime/port_list.h"

namespace bw::cli {

namespace {

QJsonObject PortObject(const MachinePort& p) {
    QJsonObject o{{"device", JsonText(p.device)},
                  {"path", JsonText(p.Path())},
                  {"access", PortAccessWord(p.access)},
                  {"accessText", JsonText(p.accessText)}};
    const std::pair<const char*, const std::string*> optional[] = {
        {"byId", &p.byId},           {"vendorId", &p.vendorId},
        {"productId", &p.productId}, {"manufacturer", &p.manufacturer},
        {"product", &p.product},     {"serialNumber", &p.serialNumber},
        {"driver", &p.driver}};
    for (const auto& [key, value] : optional)
        if (!value->empty()) o.insert(key, JsonText(*value));
    return o;
}

// "0403:6001 FTDI FT232R USB UART serial A50285BI driver ftdi_sio": what the device says of itself.
std::string Identity(const MachinePort& p) {
    std::string text;
    auto add = [&text](const std::string& part) {
        if (part.empty()) return;
        if (!text.empty()) text += "  ";
        text += part;
    };
    if (!p.vendorId.empty()) add(p.vendorId + ":" + p.productId);
    add(p.manufacturer);
    add(p.product);
    if (!p.serialNumber.empty()) add("serial " + p.serialNumber);
    if (!p.driver.empty()) add("driver " + p.driver);
    return text;
}

std::string Destination(const NumberedPort& n) {
    switch (n.address.kind) {
    case PortAddress::Kind::Sim: return "the stand-in board (sim)";
    case PortAddress::Kind::Rfc2217: return FormatPortAddress(n.address);
    case PortAddress::Kind::Device:
        return n.address.device.empty() ? "no device" : n.address.device;
    }
    return {};
}

} // namespace

int RunPorts(CliContext& ctx) {
    if (!ctx.options.args.empty()) {
        ctx.output.Error("ports takes no arguments");
        return kExitUsage;
    }
    const std::string programDir = ctx.paths.WriteDir;
    const std::vector<MachinePort> machine = ListMachinePorts();
    const std::vector<NumberedPort> numbers = DescribePortNumbers(programDir, machine);
    const std::vector<std::string> confErrors = LoadPortsConf(programDir).errors;
    const std::string confPath = programDir + kPortsConfName;

    if (ctx.output.Json()) {
        for (std::size_t i = 0; i < machine.size(); ++i) {
            QJsonObject o = PortObject(machine[i]);
            o.insert("type", "serial-port");
            o.insert("order", static_cast<int>(i + 1));
            ctx.output.Line(o);
        }
        for (const NumberedPort& n : numbers) {
            QJsonObject o{{"type", "port-number"},
                          {"number", n.number},
                          {"address", JsonText(FormatPortAddress(n.address))},
                          {"source", PortSourceWord(n.source)},
                          {"reason", JsonText(n.reason)},
                          {"standIn", n.address.kind == PortAddress::Kind::Sim}};
            if (n.confLine > 0) o.insert("confLine", n.confLine);
            if (n.device) o.insert("device", PortObject(*n.device));
            ctx.output.Line(o);
        }
        for (const std::string& e : confErrors)
            ctx.output.Warning(confPath + " " + e + " (skipped)");
        return kExitOk;
    }

    ctx.out << "Serial ports of this machine, in port order:\n";
    if (machine.empty()) ctx.out << "  none\n";
    for (std::size_t i = 0; i < machine.size(); ++i) {
        const MachinePort& p = machine[i];
        ctx.out << "  " << i + 1 << ". " << PrintableText(p.device.empty() ? p.Path() : p.device)
                << '\n';
        if (!p.byId.empty()) ctx.out << "     by-id: " << PrintableText(p.byId) << '\n';
        if (const std::string id = Identity(p); !id.empty())
            ctx.out << "     " << PrintableText(id) << '\n';
        ctx.out << "     " << PrintableText(p.accessText) << '\n';
    }
    ctx.out << "\nPort numbers (" << PrintableText(confPath) << "):\n";
    for (const NumberedPort& n : numbers) {
        ctx.out << "  " << n.number << "  " << PrintableText(Destination(n)) << "  ("
                << PrintableText(n.reason) << ")";
        if (n.device && n.device->access != PortAccess::Ok)
            ctx.out << "  " << PrintableText(n.device->accessText);
        ctx.out << '\n';
    }
    for (const std::string& e : confErrors)
        ctx.output.Warning(confPath + " " + e + " (skipped)");
    return kExitOk;
}

} // namespace bw::cli
