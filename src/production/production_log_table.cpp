#include "production/production_log_table.h"

#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "calib/oscal_word.h"
#include "common/text_file.h"
#include "production/production_log.h"

namespace bw {

namespace {

enum Column {
    kLine,
    kTime,
    kBoard,
    kPort,
    kChip,
    kOperation,
    kOutcome,
    kExit,
    kMismatch,
    kSerial,
    kOscal,
    kBandGap,
    kDuration,
    kFiles,
    kImage,
    kNote,
    kColumnCount
};

std::string Hex(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

LogRow RecordRow(const ProductionRecord& r, int line) {
    LogRow row;
    row.Line = line;
    row.Cells.assign(kColumnCount, {});
    auto& c = row.Cells;
    c[kLine] = std::to_string(line);
    c[kTime] = r.Time;
    c[kBoard] = r.Board;
    c[kPort] = r.Port;
    c[kChip] = r.Chip;
    c[kOperation] = r.Operation;
    c[kOutcome] = r.Outcome;
    c[kExit] = std::to_string(r.Exit);
    if (r.MismatchAddress) c[kMismatch] = Hex(*r.MismatchAddress, 4);
    if (r.Serial) c[kSerial] = std::to_string(*r.Serial);
    if (r.Oscal) c[kOscal] = Hex(*r.Oscal, 4);
    if (r.BandGap) c[kBandGap] = BandGapText(*r.BandGap);
    c[kDuration] = std::to_string(r.DurationMs);
    for (const auto& file : r.Files)
        c[kFiles] += (c[kFiles].empty() ? "" : "; ") + file.Path;
    c[kImage] = r.ImageSha256;
    return row;
}

LogRow NoteRow(int line, LogRowKind kind, const std::string& text) {
    LogRow row;
    row.Line = line;
    row.Kind = kind;
    row.Cells.assign(kColumnCount, {});
    row.Cells[kLine] = std::to_string(line);
    row.Cells[kNote] =
        (kind == LogRowKind::TornLastLine ? "torn last line (a write that did not finish): "
                                          : "unreadable line: ") +
        text;
    return row;
}

std::string CsvField(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char ch : field) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

} // namespace

const std::vector<std::string>& LogColumns() {
    static const std::vector<std::string> columns = {
        "Line",          "Time",  "Board",         "Port",   "Chip",  "Operation",
        "Outcome",       "Exit",  "Mismatch",      "Serial", "OSCAL", "Band gap",
        "Duration (ms)", "Files", "Image SHA-256", "Note"};
    return columns;
}

std::vector<LogRow> LogRowsOf(const std::string& text) {
    std::vector<LogRow> rows;
    std::size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        const bool finished = end != std::string::npos;
        std::string content = text.substr(start, finished ? end - start : std::string::npos);
        start = finished ? end + 1 : text.size();
        ++line;
        if (!content.empty() && content.back() == '\r') content.pop_back();
        if (content.empty()) continue;
        if (auto record = ParseProductionLogLine(content))
            rows.push_back(RecordRow(*record, line));
        else
            rows.push_back(NoteRow(
                line, finished ? LogRowKind::Unreadable : LogRowKind::TornLastLine, content));
    }
    return rows;
}

std::variant<std::vector<LogRow>, std::string> ReadLogRows(const std::string& path) {
    if (!FileExists(path)) return std::vector<LogRow>{};
    FileProblem problem;
    const auto text = ReadWholeFile(path, kRecordFileLimit, &problem);
    if (!text) return "The production log cannot be read: " + problem.message;
    return LogRowsOf(*text);
}

bool LogRowMatches(const LogRow& row, const std::string& filter) {
    const QStringList words =
        QString::fromStdString(filter).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        bool found = false;
        for (const std::string& cell : row.Cells)
            if (QString::fromStdString(cell).contains(word, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

std::string LogCsv(const std::vector<const LogRow*>& rows) {
    const auto line = [](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += (i == 0 ? "" : ",") + CsvField(cells[i]);
        return text + "\r\n";
    };
    std::string csv = line(LogColumns());
    for (const LogRow* row : rows)
        csv += line(row->Cells);
    return csv;
}

} // namespace bw
