#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text_file.h"
#include "support/temp_dir.h"
#include "support/without_root.h"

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
    test::TempDir dir;
    const std::string path = dir.file("x.txt");
    ASSERT_TRUE(WriteFileAtomic(path, "old"));
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    const bool refused = test::WithoutRoot([&] {
        std::string error;
        return !WriteFileAtomic(path, "new", &error) && !error.empty();
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(refused);
    EXPECT_EQ(ReadWholeFile(path).value(), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TextFile, AtomicWriteGoesThroughLinksKeepsModeAndRefusesOtherNodes) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bw_tfn_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    const std::string file = (dir / "sub" / "real.txt").string();
    ASSERT_TRUE(WriteFileAtomic(file, "old"));
    ::chmod(file.c_str(), 0640);
    // Relative link, and a link to that link.
    fs::create_symlink("sub/real.txt", dir / "link");
    fs::create_symlink((dir / "link").string(), dir / "link2");
    ASSERT_TRUE(WriteFileAtomic((dir / "link2").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link2"));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(ReadWholeFile(file).value(), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A link to a file that does not exist yet creates that file.
    fs::create_symlink("sub/later.txt", dir / "dangling");
    ASSERT_TRUE(WriteFileAtomic((dir / "dangling").string(), "x"));
    EXPECT_EQ(ReadWholeFile((dir / "sub" / "later.txt").string()).value(), "x");

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const fs::path& node : {dir / "sub", dir / "fifo"}) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(node.string(), "x", &error)) << node;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    fs::remove_all(dir);
}

} // namespace
} // namespace bw
