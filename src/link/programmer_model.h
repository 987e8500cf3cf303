#pragma once
// The six programmer board models and what the link needs to know about each.

namespace bw {

constexpr int kProgrammerModels = 6;
constexpr int kDefaultProgrammerModel = 1;

struct ProgrammerModelInfo {
    const char* MenuCaption; // "Alder", "Birch_A", ...
    const char* Name;        // name in messages and status texts
    const char* TitleWord;
    bool ResetPolarityMenu; // the polarity items apply (models 1 and 2)
};

// The model's entry; model must be 0..5.
const ProgrammerModelInfo& ModelInfo(int model);

} // namespace bw
