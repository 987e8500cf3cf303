#include "serial/transport_factory.h"

#include "serial/rfc2217_transport.h"
#include "serial/tty_transport.h"

namespace bw {

std::unique_ptr<SerialTransport> CreateTransport(const PortAddress& address,
                                                 const StandInMaker& standIn) {
    switch (address.kind) {
    case PortAddress::Kind::Device:
        return std::make_unique<TtyTransport>(address.device);
    case PortAddress::Kind::Rfc2217:
        return std::make_unique<Rfc2217Transport>(address.host, address.tcpPort);
    case PortAddress::Kind::Sim:
        return standIn ? standIn() : nullptr;
    }
    return nullptr;
}

} // namespace bw
