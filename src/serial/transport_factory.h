#pragma once

#include <memory>

#include "boardsim/board.h"
#include "serial/port_address.h"
#include "serial/transport.h"

namespace bw {

// The transport that reaches an address (not opened yet); simOptions shape the stand-in board.
std::unique_ptr<SerialTransport> CreateTransport(const PortAddress& address,
                                                 const sim::BoardOptions& simOptions = {});

} // namespace bw
