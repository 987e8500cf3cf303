#pragma once
// The views' door to the machine's serial ports: the command line's `ports` and the window's
// port dialog list them from the one source in the serial layer, which views do not include.

#include "serial/machine_ports.h" // IWYU pragma: export
#include "serial/port_map.h"      // IWYU pragma: export
