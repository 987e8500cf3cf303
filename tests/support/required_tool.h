#pragma once
// External programs some checks compare against (gputils, srecord, ser2net). tools/packages.txt
// installs them, so a missing one fails the test that needs it instead of passing it unseen.
// A developer without them may set BW_ALLOW_MISSING_TOOLS=1 to skip those tests instead.

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace bw::test {

// The tool's full path on PATH, or nothing.
std::optional<std::string> FindTool(const std::string& name);

// Why the test cannot run: the tool and the package that brings it; nothing when it is there.
std::optional<std::string> MissingTool(const std::string& name, const std::string& package);

bool MissingToolsAllowed();

} // namespace bw::test

// Stops the test (or the fixture's SetUp) at once when the tool is missing: a failure, or a
// skip where BW_ALLOW_MISSING_TOOLS=1 is set.
#define BW_REQUIRE_TOOL(name, package)                                                             \
    do {                                                                                           \
        if (const auto bw_missing_ = ::bw::test::MissingTool(name, package)) {                     \
            if (::bw::test::MissingToolsAllowed()) GTEST_SKIP() << *bw_missing_;                   \
            FAIL() << *bw_missing_;                                                                \
        }                                                                                          \
    } while (false)
