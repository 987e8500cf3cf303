#pragma once

#include <memory>

#include "serial/port_address.h"
#include "serial/transport.h"

namespace bw {

// The transport that reaches an address (not opened yet).
std::unique_ptr<SerialTransport> CreateTransport(const PortAddress& address);

} // namespace bw
