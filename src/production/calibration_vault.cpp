#include "production/calibration_vault.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "calib/oscal_word.h"
#include "common/text_file.h"
#include "production/append_line.h"

namespace bw {

namespace {

std::optional<VaultEntry> ParseEntry(const std::string& line, int number) {
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    if (!o["chip"].isString()) return std::nullopt;
    VaultEntry e;
    e.Number = number;
    e.Time = o["time"].toString().toStdString();
    e.Chip = o["chip"].toString().toStdString();
    if (o["oscal"].isDouble()) e.Oscal = o["oscal"].toInt();
    if (o["bandgap"].isDouble()) e.BandGap = o["bandgap"].toInt();
    if (o["serial"].isString()) {
        bool ok = false;
        const auto serial = o["serial"].toString().toULongLong(&ok);
        if (ok) e.Serial = serial;
    }
    e.Label = o["label"].toString().toStdString();
    if (!e.Oscal && !e.BandGap) return std::nullopt;
    return e;
}

} // namespace

CalibrationVault::CalibrationVault(std::string path) : path_(std::move(path)) {}

std::optional<std::string> CalibrationVault::Keep(const VaultEntry& e) {
    QJsonObject o;
    o["time"] = QString::fromStdString(e.Time);
    o["chip"] = QString::fromStdString(e.Chip);
    o["oscal"] = e.Oscal ? QJsonValue(*e.Oscal) : QJsonValue();
    o["bandgap"] = e.BandGap ? QJsonValue(*e.BandGap) : QJsonValue();
    o["serial"] = e.Serial ? QJsonValue(QString::number(*e.Serial)) : QJsonValue();
    o["label"] = QString::fromStdString(e.Label);
    return AppendRecordLine(path_, QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString());
}

std::variant<VaultListing, std::string> CalibrationVault::List() const {
    VaultListing listing;
    if (!FileExists(path_)) return listing;
    FileProblem problem;
    const auto text = ReadWholeFile(path_, kRecordFileLimit, &problem);
    if (!text) return "cannot read the calibration vault: " + problem.message;
    int number = 0;
    std::size_t start = 0;
    while (start < text->size()) {
        const auto end = text->find('\n', start);
        const std::string line =
            text->substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text->size() : end + 1;
        ++number;
        if (auto entry = ParseEntry(line, number))
            listing.Entries.push_back(*entry);
        else
            listing.Unreadable.push_back(number);
    }
    return listing;
}

std::variant<VaultEntry, std::string> CalibrationVault::Find(int number) const {
    auto listed = List();
    if (auto* error = std::get_if<std::string>(&listed)) return *error;
    for (const auto& entry : std::get<VaultListing>(listed).Entries)
        if (entry.Number == number) return entry;
    return "the calibration vault " + path_ + " has no readable entry " + std::to_string(number);
}

std::optional<std::string> VaultEntryProblem(const VaultEntry& entry, const ChipRecord& chip) {
    if (entry.Chip != chip.Name)
        return "entry " + std::to_string(entry.Number) + " was read from a " + entry.Chip +
               ", not a " + chip.Name;
    if (entry.Oscal) {
        if (!chip.CALword) return chip.Name + " has no OSCAL word";
        const int form = ExpectedOscalForm(chip);
        if (*entry.Oscal < 0 || (*entry.Oscal & ~0xFF) != form) {
            char text[80];
            std::snprintf(text, sizeof text, "OSCAL word %04X is not a %s instruction",
                          *entry.Oscal & 0xFFFF, form == kMovlwHighByte ? "MOVLW" : "RETLW");
            return std::string(text);
        }
    }
    if (entry.BandGap) {
        if (!chip.BandGap) return chip.Name + " has no band-gap bits";
        if (*entry.BandGap < 0 || *entry.BandGap > 3) return "band-gap bits out of range (0 to 3)";
    }
    return std::nullopt;
}

std::optional<std::string> RestoreCalibration(CodeMemory& memory, const ChipRecord& chip,
                                              const VaultEntry& entry) {
    if (auto problem = VaultEntryProblem(entry, chip)) return problem;
    if (entry.Oscal) {
        const auto index = OscalWordIndex(memory, chip);
        if (!index) return "no ROM data loaded for " + chip.Name;
        memory.ROM[*index] = static_cast<std::uint16_t>(*entry.Oscal);
    }
    if (entry.BandGap) memory.Fuse[0] = (memory.Fuse[0] & ~0x3000) | (*entry.BandGap << 12);
    return std::nullopt;
}

} // namespace bw
