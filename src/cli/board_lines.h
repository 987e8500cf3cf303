#pragma once
// Several boards at once on a terminal: one progress line each, kept in a block that is redrawn
// in place. Anything else printed (a message, a warning) breaks the block; it is drawn afresh
// below it at the next change.

#include <iosfwd>
#include <string>
#include <vector>

namespace bw::cli {

class BoardLines {
  public:
    BoardLines(std::ostream& err, std::size_t rows);

    // Row `row`'s text changed.
    void Set(std::size_t row, const std::string& text);
    // Something else is about to be printed: the block is left where it stands.
    void Break();

  private:
    void Draw();

    std::ostream& err_;
    std::vector<std::string> rows_;
    bool drawn_ = false; // the block stands right above the cursor
};

} // namespace bw::cli
