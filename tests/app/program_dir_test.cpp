#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/program_dir.h"

namespace bw {
namespace {

struct FakeSystem {
    std::set<std::string> writable;
    std::set<std::string> files;
    std::map<std::string, std::string> env;

    ProgramDirProbe probe() const {
        return {
            [this](const std::string& d) { return writable.count(d) > 0; },
            [this](const std::string& f) { return files.count(f) > 0; },
            [this](const char* name) -> std::optional<std::string> {
                auto it = env.find(name);
                if (it == env.end()) return std::nullopt;
                return it->second;
            },
        };
    }
};

TEST(ProgramDir, BesideTheExecutableWhileWritable) {
    FakeSystem sys;
    sys.writable = {"/opt/bw/"};
    sys.env = {{"HOME", "/home/u"}};
    sys.files = {"/home/u/.config/burnwell/chipinfo.cid"};
    const ProgramPaths p = ResolveProgramPaths("/opt/bw", sys.probe());
    EXPECT_EQ(p.ReadDir, "/opt/bw/");
    EXPECT_EQ(p.WriteDir, "/opt/bw/");
}

TEST(ProgramDir, ConfigDirectoryWhenTheExecutablesIsReadOnly) {
    const struct {
        std::map<std::string, std::string> env;
        std::set<std::string> files;
        const char* read;
        const char* write;
    } cases[] = {
        {{{"HOME", "/home/u"}}, {}, "/usr/bin/", "/home/u/.config/burnwell/"},
        {{{"HOME", "/home/u/"}},
         {"/home/u/.config/burnwell/chipinfo.cid"},
         "/home/u/.config/burnwell/",
         "/home/u/.config/burnwell/"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}}, {}, "/usr/bin/", "/cfg/burnwell/"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "rel/cfg"}},
         {},
         "/usr/bin/",
         "/home/u/.config/burnwell/"},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}},
         {},
         "/usr/bin/",
         "/home/u/.config/burnwell/"},
        {{}, {}, "/usr/bin/", "/usr/bin/"}, // no home at all: nowhere else to go
    };
    for (const auto& c : cases) {
        FakeSystem sys;
        sys.env = c.env;
        sys.files = c.files;
        const ProgramPaths p = ResolveProgramPaths("/usr/bin/", sys.probe());
        EXPECT_EQ(p.ReadDir, c.read) << c.write;
        EXPECT_EQ(p.WriteDir, c.write) << c.read;
    }
}

TEST(ProgramDir, AnInstalledProgramNeverWritesIntoItsInstallation) {
    // Root may write to /usr/bin, so the layout decides, not the permission.
    const struct {
        std::set<std::string> writable;
        std::set<std::string> files;
        const char* read;
        const char* write;
    } cases[] = {
        {{"/usr/bin/"}, {"/usr/share/burnwell/chipinfo.cid"}, "/usr/share/burnwell/",
         "/home/u/.config/burnwell/"},
        {{},
         {"/usr/share/burnwell/chipinfo.cid", "/home/u/.config/burnwell/chipinfo.cid"},
         "/home/u/.config/burnwell/",
         "/home/u/.config/burnwell/"},
        // A chip file beside the executable is a portable copy: it keeps its own directory.
        {{"/usr/bin/"},
         {"/usr/bin/chipinfo.cid", "/usr/share/burnwell/chipinfo.cid"},
         "/usr/bin/",
         "/usr/bin/"},
    };
    for (const auto& c : cases) {
        FakeSystem sys;
        sys.writable = c.writable;
        sys.files = c.files;
        sys.env = {{"HOME", "/home/u"}};
        const ProgramPaths p = ResolveProgramPaths("/usr/bin", sys.probe(), "/usr/share/burnwell");
        EXPECT_EQ(p.ReadDir, c.read) << c.write;
        EXPECT_EQ(p.WriteDir, c.write) << c.read;
    }
}

TEST(ProgramDir, ExecutableDirectoryEndsWithSlash) {
    const std::string dir = ExecutableDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(WithTrailingSlash("/a"), "/a/");
    EXPECT_EQ(WithTrailingSlash("/a/"), "/a/");
}

} // namespace
} // namespace bw
