#pragma once
// A unique temporary directory for one test, removed with everything in it afterwards, also
// when the test took write permission away from something inside it.

#include <filesystem>
#include <string>

namespace bw::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The directory with a trailing slash, ready to have a name appended.
    std::string dir() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

} // namespace bw::test
