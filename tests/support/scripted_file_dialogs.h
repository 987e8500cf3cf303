#pragma once
// The one double of the open and save dialogs: each dialog answers the next queued answer, and
// once its queue is empty the standing answer (nullopt: the user cancels). Every dialog shown is
// recorded with where it opened.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/file_dialogs.h"

namespace bw::test {

class ScriptedFileDialogs : public FileDialogs {
  public:
    std::optional<std::string> open(const std::string& title,
                                    const std::string& startDir) override {
        opened.push_back({title, startDir});
        return Next(openAnswers, openAnswer);
    }
    std::optional<std::string> save(const std::string& startDir) override {
        saved.push_back(startDir);
        return Next(saveAnswers, saveAnswer);
    }

    // How many open and save dialogs were shown.
    int opens() const { return static_cast<int>(opened.size()); }
    int saves() const { return static_cast<int>(saved.size()); }

    struct Opened {
        std::string title, startDir;
    };
    std::deque<std::optional<std::string>> openAnswers, saveAnswers;
    std::optional<std::string> openAnswer, saveAnswer;
    std::vector<Opened> opened;
    std::vector<std::string> saved; // the start directory of each save dialog

  private:
    static std::optional<std::string> Next(std::deque<std::optional<std::string>>& queue,
                                           const std::optional<std::string>& otherwise) {
        if (queue.empty()) return otherwise;
        auto answer = queue.front();
        queue.pop_front();
        return answer;
    }
};

} // namespace bw::test
