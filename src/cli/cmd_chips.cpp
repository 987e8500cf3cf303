#include <ostream>

#include "cli/commands.h"

namespace bw::cli {

int RunChips(CliContext& ctx) {
    ctx.err << "chips: not built yet\n";
    return kExitFailed;
}

int RunChip(CliContext& ctx) {
    ctx.err << "chip: not built yet\n";
    return kExitFailed;
}

} // namespace bw::cli
