#pragma once
// The desktop program in a test: a program directory of its own (the starter chip file, a
// ports.conf that sends port 1 to the built-in stand-in, an optional pro.dat), the real main
// window, and scripted answers for the message boxes and file dialogs.

#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/desktop_app.h"
#include "support/scripted_prompter.h"

namespace bw::test {

class ScriptedFileDialogs : public FileDialogs {
  public:
    std::optional<std::string> open(const std::string&, const std::string&) override {
        ++opened;
        return openAnswer;
    }
    std::optional<std::string> save(const std::string&) override {
        ++saved;
        return std::nullopt;
    }
    std::optional<std::string> openAnswer;
    int opened = 0;
    int saved = 0;
};

// The production bench's file dialogs: each answers the next scripted name (nullopt: cancelled).
class ScriptedProductionFiles : public gui::ProductionFileDialogs {
  public:
    std::optional<std::string> ChooseFile(const std::string& title, const std::string&,
                                          const std::string&) override {
        titles.push_back(title);
        return Next();
    }
    std::optional<std::string> ExportFile(const std::string& title, const std::string&,
                                          const std::string&) override {
        titles.push_back(title);
        return Next();
    }
    std::optional<std::string> Next() {
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> titles;
};

// Unlike test::NoDialogs: Erase answers Erase & Check, and the port dialogs are counted.
class NoLinkDialogs : public LinkDialogs {
  public:
    std::optional<EraseChoice> EraseDialog() override { return EraseChoice::EraseCheck; }
    std::optional<int> PortDialog(const std::string&) override {
        ++portDialogs;
        return std::nullopt;
    }
    bool DebugDialog(std::string&) override { return false; }
    int portDialogs = 0;
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// pro.dat lines 0..16 joined with CR LF; the chip count is the starter file's for model 1.
inline std::string SettingsText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class GuiRig {
  public:
    GuiRig() {
        dir = temp.path().toStdString() + "/";
        std::filesystem::copy_file(std::string(BW_BIN_DIR) + "/chipinfo.cid", dir + "chipinfo.cid");
        WriteText(dir + "ports.conf", "1 = sim\n");
    }
    // Starts the program with these arguments and waits until its start-up has run.
    void Start(std::vector<std::string> arguments = {}) {
        gui::DesktopOptions options;
        options.paths = ProgramPaths{dir, dir};
        options.arguments = std::move(arguments);
        options.prompter = &prompter;
        options.fileDialogs = &files;
        options.linkDialogs = &linkDialogs;
        options.productionFiles = &productionFiles;
        options.settleMs = settleMs;
        app = std::make_unique<gui::DesktopApp>(std::move(options));
        app->Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&app->Window()));
        QTRY_VERIFY_WITH_TIMEOUT(app->Window().StartupDone(), 5000);
    }
    // Waits until the board reset after start-up (or a command) is over.
    bool WaitIdle(int timeoutMs = 10000) {
        return QTest::qWaitFor([this] { return !Model().Link().CommandsLocked(); }, timeoutMs);
    }
    gui::MainWindow& Window() { return app->Window(); }
    ProjModel& Model() { return app->Model(); }
    template <typename T> T* Find(const char* name) {
        return Window().findChild<T*>(QString::fromLatin1(name));
    }
    int ChipIndex(const std::string& name) {
        const auto& items = Model().Chips().ChipSelectItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == name) return static_cast<int>(i);
        return -1;
    }

    QTemporaryDir temp;
    std::string dir;
    ScriptedPrompter prompter;
    ScriptedFileDialogs files;
    NoLinkDialogs linkDialogs;
    ScriptedProductionFiles productionFiles;
    int settleMs = 400;
    std::unique_ptr<gui::DesktopApp> app;
};

} // namespace bw::test
