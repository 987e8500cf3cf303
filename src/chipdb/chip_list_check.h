#pragma once
// The strict positional check of the chip configuration lines.

#include <string>
#include <vector>

namespace bw {

// Checks every line present; -1 when all are correct, else the index (from 0) of the first faulty
// line. Key lines are normalised in place (blanks and control characters removed, upper case);
// list lines are kept as written. *entryName receives the value of the last CHIPNAME line
// accepted (empty when the fault lies before the first). A file that ends inside an entry passes.
int SyntaxCheckChipList(std::vector<std::string>& lines, std::string* entryName = nullptr);

// The error box text for a faulty line.
std::string SyntaxErrorMessage(const std::string& entryName, int lineIndex,
                               const std::string& lineText);

// True when the line's first word, upper-cased, begins with LIST: a list line, as opposed to the
// line that closes an entry.
bool IsListLine(const std::string& line);

} // namespace bw
