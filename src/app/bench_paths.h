#pragma once
// Where the production bench keeps its files when the user names none.

#include <string>

#include "app/program_dir.h"

namespace bw {

// The calibration vault beside pro.dat: the one both front ends list and restore from by default.
inline std::string DefaultVaultPath(const ProgramPaths& paths) {
    return paths.WriteDir + "vault.jsonl";
}

} // namespace bw
