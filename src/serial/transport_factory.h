#pragma once

#include <functional>
#include <memory>

#include "serial/port_address.h"
#include "serial/transport.h"

namespace bw {

// Builds the transport of the stand-in board; the program plugs it in, the serial layer does not
// know the board.
using StandInMaker = std::function<std::unique_ptr<SerialTransport>()>;

// The transport that reaches an address (not opened yet). The stand-in address needs a maker;
// without one it leads nowhere (nullptr: the port does not open).
std::unique_ptr<SerialTransport> CreateTransport(const PortAddress& address,
                                                 const StandInMaker& standIn = {});

} // namespace bw
