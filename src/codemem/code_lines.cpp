#include "codemem/code_lines.h"

namespace bw {

void CreateCodeData(CodeMemory& memory, const ChipRecord&) { memory.DisplayLines.clear(); }

} // namespace bw
