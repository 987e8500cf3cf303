// Every #include of src/ and boardsim/ against the table of allowed edges between layers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "layer_rules.h"

namespace bw::layers {
namespace {

// Edges tolerated while a move is under way; empty when the layers hold.
const Exceptions kKnownViolations{};

std::string Describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const auto& f : findings)
        text += f.file + ":" + std::to_string(f.line) + ": " + f.message + "\n";
    return text;
}

bool IsSource(const std::filesystem::path& path) {
    static const std::set<std::string> extensions{".h", ".hpp", ".cpp", ".cc", ".in"};
    return extensions.count(path.extension().string()) != 0;
}

TEST(LayerEdges, SourceTreeKeepsItsLayers) {
    const std::filesystem::path root(BW_SOURCE_DIR);
    std::vector<Finding> findings;
    int files = 0;
    for (const char* top : {"src", "boardsim"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string relative = entry.path().lexically_relative(root).string();
            const auto found = CheckFile(relative, text.str(), AllowedEdges(), kKnownViolations);
            findings.insert(findings.end(), found.begin(), found.end());
            ++files;
        }
    }
    EXPECT_GT(files, 100) << "the walk found too few sources under " << root;
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// The window and the command line are front ends of one model: they read and command the link
// through the model's operations and accessors, never by reaching into the link behind it.
TEST(LayerEdges, FrontEndsReachTheLinkOnlyThroughTheModel) {
    const std::filesystem::path root(BW_SOURCE_DIR);
    const std::regex reach(R"([.>]Link\(\))");
    std::vector<Finding> findings;
    for (const char* top : {"src/gui", "src/cli"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                if (std::regex_search(line, reach))
                    findings.push_back({entry.path().lexically_relative(root).string(), number,
                                        "reaches into the link; use the model's accessor"});
        }
    }
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(LayerEdges, EveryAllowedLayerHasItsOwnRow) {
    for (const auto& [layer, allowed] : AllowedEdges())
        for (const auto& below : allowed)
            EXPECT_EQ(AllowedEdges().count(below), 1u) << layer << " may include unknown " << below;
}

TEST(LayerEdges, FileLayerComesFromItsFolder) {
    EXPECT_EQ(LayerOfFile("src/link/states_link.cpp"), "link");
    EXPECT_EQ(LayerOfFile("src/gui/widgets/chip_view.h"), "gui");
    EXPECT_EQ(LayerOfFile("src/app/windows/code_editor.h"), "app/windows");
    EXPECT_EQ(LayerOfFile("src/app/proj_model.h"), "app");
    EXPECT_EQ(LayerOfFile("boardsim/board.h"), "boardsim");
    EXPECT_EQ(LayerOfFile("src/CMakeLists.txt"), "");
    EXPECT_EQ(LayerOfFile("tests/link/board_rig.h"), "");
}

TEST(LayerEdges, NamesFileLineAndEdgeOfEachWrongInclude) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<Finding> expected;
    } cases[] = {
        {"src/link/states_link.cpp",
         "#include \"link/link_engine.h\"\n#include \"chipdb/chip_record.h\"\n"
         "#include <vector>\n#include <QtCore/QString>\n",
         {}},
        {"src/link/states_link.cpp",
         "// the engine\n#include \"link/link_engine.h\"\n#include \"serial/tserial.h\"\n",
         {{"src/link/states_link.cpp", 3,
           "forbidden edge link -> serial (#include \"serial/tserial.h\")"}}},
        {"boardsim/board.h",
         "#pragma once\n  #  include <serial/tserial.h>\n",
         {{"boardsim/board.h", 2,
           "forbidden edge boardsim -> serial (#include <serial/tserial.h>)"}}},
        {"src/chipdb/chip_list.cpp",
         "#include \"../app/settings.h\"\n#include \"chip_list.h\"\n",
         {{"src/chipdb/chip_list.cpp", 1,
           "forbidden edge chipdb -> app (#include \"../app/settings.h\")"}}},
        {"src/cli/main.cpp",
         "#include \"boardsim/board.h\"\n",
         {{"src/cli/main.cpp", 1,
           "forbidden edge cli -> boardsim (#include \"boardsim/board.h\")"}}},
        {"src/common/hex_text.cpp",
         "#include \"tests/app/temp_dir.h\"\n",
         {{"src/common/hex_text.cpp", 1,
           "common includes \"tests/app/temp_dir.h\", which is in no layer"}}},
        // The window models sit on the domain and below the program model.
        {"src/app/windows/oscal_dialog.cpp",
         "#include \"app/windows/oscal_dialog.h\"\n#include \"calib/oscal_word.h\"\n"
         "#include \"app/proj_model.h\"\n",
         {{"src/app/windows/oscal_dialog.cpp", 3,
           "forbidden edge app/windows -> app (#include \"app/proj_model.h\")"}}},
        {"src/codemem/code_memory.cpp",
         "#include \"app/windows/code_view.h\"\n",
         {{"src/codemem/code_memory.cpp", 1,
           "forbidden edge codemem -> app/windows (#include \"app/windows/code_view.h\")"}}},
        {"src/app/proj_model.cpp",
         "#include \"app/windows/code_view.h\"\n#include \"app/proj_model.h\"\n",
         {}},
        {"src/widgets/view.cpp",
         "#include \"app/proj_model.h\"\n",
         {{"src/widgets/view.cpp", 0,
           "layer 'widgets' has no row in the layer table; add one naming what it may include"}}},
    };
    for (const auto& c : cases) {
        const auto found = CheckFile(c.file, c.text, AllowedEdges(), {});
        EXPECT_EQ(Describe(found), Describe(c.expected)) << c.file << ":\n" << c.text;
    }
}

TEST(LayerEdges, ExceptionToleratesOnlyItsOwnEdge) {
    const std::string text = "#include \"boardsim/board.h\"\n#include \"gui/main_window.h\"\n";
    const auto found = CheckFile("src/cli/main.cpp", text, AllowedEdges(), {{"cli", "boardsim"}});
    EXPECT_EQ(Describe(found),
              "src/cli/main.cpp:2: forbidden edge cli -> gui (#include \"gui/main_window.h\")\n");
}

} // namespace
} // namespace bw::layers
