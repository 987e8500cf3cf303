#include "cli/board_lines.h"

#include <ostream>

namespace bw::cli {

BoardLines::BoardLines(std::ostream& err, std::size_t rows) : err_(err), rows_(rows) {}

void BoardLines::Set(std::size_t row, const std::string& text) {
    if (row >= rows_.size() || rows_[row] == text) return;
    rows_[row] = text;
    Draw();
}

void BoardLines::Break() {
    drawn_ = false;
}

void BoardLines::Draw() {
    // Up to the block's first line, then each line rewritten and cleared to its end.
    if (drawn_) err_ << "\x1b[" << rows_.size() << 'A';
    for (const std::string& row : rows_)
        err_ << '\r' << row << "\x1b[K\n";
    err_ << std::flush;
    drawn_ = true;
}

} // namespace bw::cli
