// The calibration vault seen from the command line: its entries listed, by the numbers that
// --restore-cal takes.

#include <QJsonObject>
#include <cstdio>
#include <ostream>

#include "app/bench_paths.h"
#include "cli/cli_paths.h"
#include "cli/commands.h"
#include "production/calibration_vault.h"

namespace bw::cli {

std::string VaultPath(const CliContext& ctx) {
    if (!ctx.options.vaultFile.empty()) return FromCurrentDirectory(ctx.options.vaultFile);
    return DefaultVaultPath(ctx.paths);
}

namespace {

std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string BandGapDigits(int bits) {
    return std::string(bits & 2 ? "1" : "0") + (bits & 1 ? "1" : "0");
}

void PrintEntry(CliContext& ctx, const VaultEntry& e) {
    if (ctx.output.Json()) {
        QJsonObject line{{"type", "vault-entry"},
                         {"entry", e.Number},
                         {"time", JsonText(e.Time)},
                         {"chip", JsonText(e.Chip)},
                         {"label", JsonText(e.Label)}};
        if (e.Oscal) line.insert("oscal", QString::fromStdString(Hex4(*e.Oscal)));
        if (e.BandGap) line.insert("bandgap", *e.BandGap);
        if (e.Serial) line.insert("serial", static_cast<qint64>(*e.Serial));
        ctx.output.Line(line);
        return;
    }
    ctx.out << e.Number << "  " << PrintableText(e.Time) << "  " << PrintableText(e.Chip);
    if (e.Oscal) ctx.out << "  OSCAL " << Hex4(*e.Oscal);
    if (e.BandGap) ctx.out << "  band gap " << BandGapDigits(*e.BandGap);
    if (e.Serial) ctx.out << "  serial " << *e.Serial;
    if (!e.Label.empty()) ctx.out << "  " << PrintableText(e.Label);
    ctx.out << '\n';
}

} // namespace

int RunVault(CliContext& ctx) {
    if (ctx.options.args.size() != 1 || ctx.options.args[0] != "list") {
        ctx.output.Error("vault takes one word: list");
        return kExitUsage;
    }
    const std::string path = VaultPath(ctx);
    auto listed = CalibrationVault(path).List();
    if (auto* error = std::get_if<std::string>(&listed)) {
        ctx.output.Error(*error);
        return kExitFailed;
    }
    const VaultListing& listing = std::get<VaultListing>(listed);
    for (int number : listing.Unreadable)
        ctx.output.Warning(path + " line " + std::to_string(number) +
                           " is not a vault entry (skipped)");
    if (listing.Entries.empty() && !ctx.output.Json())
        ctx.err << "burnwell-cli: the calibration vault " << path << " holds no entries\n";
    for (const VaultEntry& entry : listing.Entries)
        PrintEntry(ctx, entry);
    return kExitOk;
}

} // namespace bw::cli
