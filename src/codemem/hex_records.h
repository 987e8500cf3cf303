#pragma once
// The records of an Intel HEX file, one line each, as every reader of such files in the program
// takes them apart: the fields of a record line, and the walk over the records up to the end
// record with the upper address that is in force for each.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace bw {

inline constexpr std::size_t kHexEndLineLength = 11; // a record without data: the end of the file
inline constexpr std::size_t kHexMaxLineLength = 43; // 16 data bytes

// Value of one hex digit of either case, or -1.
int HexDigit(char c);

// Value of the two hex digits at `at`, or -1.
int HexByteAt(std::string_view s, std::size_t at);

// The fields of one record line. A line that cannot be taken apart has ok == false.
struct HexRecord {
    bool ok = false;
    int count = 0;   // the number of data bytes the record claims
    int address = 0; // a byte address within the upper address's 64K
    int type = 0;
    std::string_view data; // the digits between the record type and the checksum
    bool dataMatches() const { return data.size() == static_cast<std::size_t>(2 * count); }
};

HexRecord ParseHexRecord(std::string_view line);

// Whether the line is an end record (":00000001FF" in either case).
bool IsHexEndRecord(std::string_view line);

// The file's text cut into lines as CR, LF and CR LF end them, without copying them.
std::vector<std::string_view> SplitHexLines(std::string_view text);

// Walks the records of the lines up to the first end-length line. A type-04 line of 15
// characters sets the upper address and is not shown as a record; on the first line it does so
// only with FirstUpper::Applies, with FirstUpper::IsData it is shown as a record at its own
// address.
//
//     for (HexRecordWalk walk(lines, HexRecordWalk::FirstUpper::Applies); walk.Next();)
//         use(walk.Index(), walk.Upper(), walk.Record());
class HexRecordWalk {
  public:
    enum class FirstUpper { Applies, IsData };

    HexRecordWalk(std::span<const std::string_view> lines, FirstUpper first)
        : lines_(lines), first_(first) {}

    // Moves to the next record; false at the end record or the end of the lines.
    bool Next();

    std::size_t Index() const { return index_; }
    int IndexAsInt() const { return static_cast<int>(index_); }
    int Upper() const { return upper_; }
    const HexRecord& Record() const { return record_; }

  private:
    std::span<const std::string_view> lines_;
    FirstUpper first_;
    std::size_t index_ = 0;
    bool started_ = false;
    int upper_ = 0;
    HexRecord record_;
};

} // namespace bw
