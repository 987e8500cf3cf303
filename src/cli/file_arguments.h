#pragma once
// The files a command names: checked before anything starts, warned about when they hold data
// the chip has no place for, and the HEX output a command writes to a file or to stdout.

#include <optional>
#include <string>
#include <vector>

#include "chipdb/chip_record.h"
#include "cli/cli_context.h"
#include "codemem/code_memory.h"

namespace bw::cli {

// The command's file arguments made absolute against the current directory; nullopt (the name
// and the system's reason told) when one of them cannot be read.
std::optional<std::vector<std::string>> InputFiles(CliContext& ctx);

// -o as an absolute name; "-" stays "-". nullopt (the name and the reason told) when the file
// cannot be written there: a directory, a device or FIFO, a missing directory.
std::optional<std::string> OutputFile(CliContext& ctx);

// One warning per file that holds data a load puts nowhere (outside the chip, or past where the
// reader stops), with the first such address.
void WarnDataOutsideChip(CliContext& ctx, const ChipRecord& chip,
                         const std::vector<std::string>& files, bool eepromOverride);

// The code memory in the chip's HEX form on stdout (CR LF, as a saved file), or with --json as
// one {"type":"hex","lines":[...]} line. False (told) when the data cannot be written as HEX.
bool PrintHexFile(CliContext& ctx, const CodeMemory& memory, const ChipRecord& chip);

} // namespace bw::cli
