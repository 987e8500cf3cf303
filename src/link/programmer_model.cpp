#include "link/programmer_model.h"

#include <array>

namespace bw {

namespace {

constexpr std::array<ProgrammerModelInfo, kProgrammerModels> kModels{{
    {"Alder", "Alder", "Kestrel Alder", false},
    {"Birch_A", "Birch-A", "Kestrel Birch-A", true},
    {"Birch_BC", "Birch-BC", "Kestrel Birch-BC", true},
    {"Cedar", "Cedar", "Kestrel Cedar", false},
    {"Hazel", "Hazel", "Kestrel Hazel", false},
    {"Rowan", "Rowan", "Kestrel Rowan", false},
}};

} // namespace

const ProgrammerModelInfo& ModelInfo(int model) {
    return kModels.at(static_cast<std::size_t>(model));
}

} // namespace bw
