#pragma once
// The production log as a table: one row a line, the fields of each record in columns, a line
// that is not a record (the torn end of a write cut short, or a damaged line) kept as a row of its
// own that says so. Filtering and CSV export work on these rows.

#include <string>
#include <variant>
#include <vector>

namespace bw {

enum class LogRowKind { Record, TornLastLine, Unreadable };

struct LogRow {
    int Line = 0; // from 1
    LogRowKind Kind = LogRowKind::Record;
    std::vector<std::string> Cells; // one per column of LogColumns()
};

const std::vector<std::string>& LogColumns();

// The rows of the log's text.
std::vector<LogRow> LogRowsOf(const std::string& text);

// The rows of the log file; a file that does not exist yet has none. An error text when it
// cannot be read.
std::variant<std::vector<LogRow>, std::string> ReadLogRows(const std::string& path);

// True when every word of the filter occurs in some cell of the row (case ignored); an empty
// filter lets every row through.
bool LogRowMatches(const LogRow& row, const std::string& filter);

// The rows as CSV: a header line, then one line per row, CR LF line ends, fields quoted where
// they hold a comma, a quote or a line break.
std::string LogCsv(const std::vector<const LogRow*>& rows);

} // namespace bw
