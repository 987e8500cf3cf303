#pragma once
// Test helpers shared by the HEX writer and file command tests: a unique temporary directory
// that removes itself, and a prompter that records every message and answers from a script.

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "common/prompter.h"

namespace bw::testing {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bw-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // Give back write permission that a test took away, so everything can be removed.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            if (e.is_directory())
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

struct PromptRecord {
    MsgKind kind;
    std::string text;
    MsgButtons buttons;
};

// Answers from the script in order; with the script used up, Ok for one-button boxes and No
// otherwise.
class ScriptedPrompter : public Prompter {
  public:
    explicit ScriptedPrompter(std::deque<MsgAnswer> script = {}) : script_(std::move(script)) {}
    MsgAnswer ask(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        asked.push_back({kind, text, buttons});
        if (buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        if (script_.empty()) return MsgAnswer::No;
        const MsgAnswer a = script_.front();
        script_.pop_front();
        return a;
    }
    void script(MsgAnswer a) { script_.push_back(a); }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& r : asked)
            t.push_back(r.text);
        return t;
    }

    std::vector<PromptRecord> asked;

  private:
    std::deque<MsgAnswer> script_;
};

} // namespace bw::testing
