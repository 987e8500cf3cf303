#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"

namespace bw {
namespace {

TEST(TextFile, SplitLinesOnEveryLineEnd) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (V{"a"}));
    EXPECT_EQ(SplitLines("a\r\n\r\nb"), (V{"a", "", "b"}));
    EXPECT_EQ(SplitLines("\n"), (V{""}));
    EXPECT_EQ(SplitLines(""), V{});
    EXPECT_EQ(SplitLines("a\n\rb"), (V{"a", "", "b"}));
}

TEST(TextFile, AtomicWriteReplacesAndLeavesNoTemporary) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bw_tf_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "x.txt").string();
    ASSERT_TRUE(WriteTextLinesAtomic(path, {"one", "two"}));
    EXPECT_EQ(ReadWholeFile(path).value(), "one\r\ntwo\r\n");
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    EXPECT_EQ(ReadWholeFile(path).value(), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_FALSE(ReadWholeFile((dir / "missing").string()).has_value());
    EXPECT_FALSE(ReadWholeFile(dir.string()).has_value());
    fs::remove_all(dir);
}

TEST(TextFile, FailedWriteKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bw_ro_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "x.txt").string();
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    ::chmod(dir.c_str(), 0555);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(path, "new", &error));
    EXPECT_FALSE(error.empty());
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(ReadWholeFile(path).value(), "old");
    fs::remove_all(dir);
}

} // namespace
} // namespace bw
