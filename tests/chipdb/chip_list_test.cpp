#include <gtest/gtest.h>

#include "chipdb/chip_fixture.h"
#include "chipdb/chip_list.h"
#include "chipdb/chip_list_check.h"

namespace bw {
namespace {

using test::Entry16F84A;
using test::EntryNamed;
using test::EntryWith;
using test::JoinEntries;

// Check, filter and list, as a load does.
std::vector<std::string> Listed(std::vector<std::string> lines, int model) {
    EXPECT_EQ(SyntaxCheckChipList(lines), -1);
    DeleteUnwantedChipData(lines, model);
    return ExtractChipNames(lines);
}

using Names = std::vector<std::string>;

TEST(ChipList, NamesAreNormalisedCutToEightInFileOrder) {
    const auto lines = JoinEntries({EntryWith("CHIPNAME=", "chipname = 16f84a"),
                                    EntryNamed("PIC16F877A"), EntryNamed("12C508")});
    EXPECT_EQ(Listed(lines, 1), (Names{"16F84A", "PIC16F87", "12C508"}));
}

TEST(ChipList, FilterByIncludeAndProgrammerModel) {
    const auto lines = JoinEntries({
        EntryNamed("16F84A"), EntryWith("INCLUDE=", "INCLUDE=N", EntryNamed("16F628")),
        EntryWith("FLASHCHIP=", "FLASHCHIP=N", EntryNamed("12C508")), EntryNamed("16C84"),
        EntryNamed("PIC16C84"), // the name, not the part, is tested
    });
    for (int model : {0, 5})
        EXPECT_EQ(Listed(lines, model), (Names{"16F84A", "PIC16C84"}));
    for (int model : {1, 2, 3, 4})
        EXPECT_EQ(Listed(lines, model), (Names{"16F84A", "12C508", "16C84", "PIC16C84"}));
}

TEST(ChipList, FilterRemovesWholeEntriesAndKeepsTheRestAsTheyWere) {
    auto lines = JoinEntries({EntryWith("INCLUDE=", "INCLUDE=N", EntryNamed("A")), Entry16F84A(),
                              EntryWith("INCLUDE=", "INCLUDE=N", EntryNamed("B"))});
    ASSERT_EQ(SyntaxCheckChipList(lines), -1);
    DeleteUnwantedChipData(lines, 3);
    auto expected = Entry16F84A();
    expected.emplace_back(); // its closing line goes with it
    EXPECT_EQ(lines, expected);
}

TEST(ChipList, AnEntryCutShortIsNeitherKeptNorListed) {
    for (std::size_t keep : {23u, 24u, 30u, 40u}) {
        auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
        lines.resize(keep); // 23: only the CHIPNAME line of the second entry
        ASSERT_EQ(SyntaxCheckChipList(lines), -1);
        EXPECT_EQ(ExtractChipNames(lines), (Names{"16F84A"})) << keep;
        DeleteUnwantedChipData(lines, 3);
        EXPECT_EQ(lines.size(), 23u) << keep;
    }
    // The last entry needs no closing line and may end right after its key lines.
    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    EXPECT_EQ(Listed(lines, 3), (Names{"16F84A", "16F628"}));
}

TEST(ChipList, AClosingLineThatReadsLikeAChipNameIsNotAnEntry) {
    auto lines = JoinEntries({Entry16F84A(), EntryNamed("16F628")});
    lines[22] = "CHIPNAME=16C84";
    EXPECT_EQ(Listed(lines, 0), (Names{"16F84A", "16F628"}));
    ASSERT_EQ(SyntaxCheckChipList(lines), -1);
    ASSERT_EQ(ListedEntryStarts(lines), (std::vector<std::size_t>{0, 23}));
}

} // namespace
} // namespace bw
