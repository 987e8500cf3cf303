#include <QJsonObject>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>

#include "app/chip_restore.h"
#include "app/chip_selection.h"
#include "app/settings.h"
#include "chipdb/chip_keys.h"
#include "chipdb/text_helpers.h"
#include "cli/commands.h"

namespace bw::cli {

namespace {

// --model, else the model pro.dat holds (1 when it holds none).
int ProgrammerModel(const CliContext& ctx) {
    if (ctx.options.model >= 0) return ctx.options.model;
    return LoadSettingsFile(ctx.paths.WriteDir + kSettingsFileName, Settings{})
        .settings.ProgrammerModel;
}

std::string Hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

const char* YesNo(bool flag) {
    return flag ? "Y" : "N";
}

void PrintChipRecord(std::ostream& out, const ChipRecord& r, const FuseOptionLists& lists) {
    out << "Name: " << r.Name << '\n'
        << "SocketImage: " << static_cast<int>(r.SocketImage) << '\n'
        << "EraseMode: " << r.EraseMode << '\n'
        << "FlashChip: " << YesNo(r.FlashChip) << '\n'
        << "PowerSequence: " << r.PowerSequence << '\n'
        << "FastPower: " << YesNo(r.FastPower) << '\n'
        << "ProgramDelay: " << r.ProgramDelay << '\n'
        << "ProgramTries: " << r.ProgramTries << '\n'
        << "OverProgram: " << r.OverProgram << '\n'
        << "CoreType: " << CoreCode(r.CoreType) << " (" << CoreTypeKeyword(r.CoreType) << ")\n"
        << "ROMsize: " << Hex(r.ROMsize) << '\n'
        << "EEPROMsize: " << r.EEPROMsize << '\n'
        << "FUSEblank:";
    for (int word : r.FUSEblank)
        out << ' ' << Hex(word);
    out << '\n'
        << "FuseCount: " << r.FuseCount << '\n'
        << "CPwarn: " << YesNo(r.CPwarn) << '\n'
        << "CALword: " << YesNo(r.CALword) << '\n'
        << "BandGap: " << YesNo(r.BandGap) << '\n'
        << "ICSPonly: " << YesNo(r.ICSPonly) << '\n'
        << "ChipID: " << Hex(r.ChipID) << '\n';
    for (int n = 1; n <= kMaxLists; ++n) {
        const int fuse = r.ListFuseWord[static_cast<std::size_t>(n)];
        if (fuse != -1) out << "ListFuseWord[" << n << "]: " << fuse << '\n';
    }
    out << "WordMask: " << Hex(r.WordMask) << '\n'
        << "ChipFlags: " << static_cast<int>(r.ChipFlags) << '\n'
        << "Is16F54or57: " << YesNo(r.Is16F54or57) << '\n';
    for (int n = 1; n <= kMaxLists; ++n) {
        const OptionList& list = lists[n];
        if (!list.visible) continue;
        out << "List[" << n << "]: \"" << list.title << '"';
        for (const FuseOption& option : list.options)
            out << " \"" << option.name << "\"=" << option.value;
        out << '\n';
    }
}

} // namespace

int RunChips(CliContext& ctx) {
    ChipSelection chips;
    if (!chips.CheckAndLoadChipData(ctx.paths.ReadDir, ProgrammerModel(ctx), ctx.prompter))
        return kExitFailed;
    for (const std::string& name : chips.ChipSelectItems()) {
        if (ctx.options.json)
            ctx.output.Line(QJsonObject{{"type", "chip"}, {"name", QString::fromStdString(name)}});
        else
            ctx.out << name << '\n';
    }
    return kExitOk;
}

int RunChip(CliContext& ctx) {
    const std::string& given = ctx.options.args.empty() ? ctx.options.chip : ctx.options.args[0];
    if (given.empty()) {
        ctx.output.Error("chip needs a chip name");
        return kExitUsage;
    }
    ChipSelection chips;
    if (!chips.CheckAndLoadChipData(ctx.paths.ReadDir, ProgrammerModel(ctx), ctx.prompter))
        return kExitFailed;
    // As a chip named on the command line is found.
    const int index = FindChipCBText(chips.ChipSelectItems(), UpperCase(given));
    if (index < 0 || !chips.SelectTheChip(index, true, ctx.prompter)) {
        ShowMessage(ctx.prompter, MsgKind::Error, "Chip " + given + " is not in the chip list");
        return kExitFailed;
    }
    if (!ctx.options.json) {
        PrintChipRecord(ctx.out, chips.Chip(), chips.FuseLists());
        return kExitOk;
    }
    // The same "Field: value" lines, as the members of one object in their order of printing.
    std::ostringstream text;
    PrintChipRecord(text, chips.Chip(), chips.FuseLists());
    QJsonObject fields;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        fields.insert(QString::fromStdString(line.substr(0, colon)),
                      QString::fromStdString(line.substr(colon + 2)));
    }
    ctx.output.Line(QJsonObject{{"type", "chip-record"}, {"fields", fields}});
    return kExitOk;
}

} // namespace bw::cli
