/*
 * Makes a uniquely named directory and, on destruction, gives the owner's rights back before
 * deleting the tree. A failed setup throws, while the cleanup collects its errors in a code and
 * ignores them.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>

namespace bw::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bw-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary directory under " + pattern);
    path_ = pattern;
    // Open to others, so a check run without root (WithoutRoot) can reach what is inside.
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
}

TempDir::~TempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // A directory is visited before it is opened, so the rights restored here let the next
    // increment enter it. Symlinks are skipped because changing permissions through one would
    // reach its target, perhaps outside this tree.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

} // namespace bw::test
