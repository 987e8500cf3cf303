#include "gui/desktop_app.h"

namespace bw::gui {

DesktopApp::DesktopApp(DesktopOptions options)
    : window_(std::make_unique<MainWindow>()), fly_(std::make_unique<FlyForm>(window_.get())),
      help_(new HelpWindow(window_.get())),
      // Boxes stand on the main window, or on the small window while that one is shown.
      qtPrompter_([this]() -> QWidget* {
          return window_->isVisible() || !fly_->isVisible() ? static_cast<QWidget*>(window_.get())
                                                            : fly_.get();
      }),
      qtFileDialogs_([this]() -> QWidget* { return window_.get(); }),
      prompter_(options.prompter ? *options.prompter : qtPrompter_),
      qtLinkDialogs_(window_.get(), prompter_,
                     [this](int context, QWidget* from) { help_->ShowTopic(context, from); }) {
    FrontEnd frontEnd{prompter_, options.fileDialogs ? *options.fileDialogs : qtFileDialogs_,
                      options.linkDialogs ? *options.linkDialogs : qtLinkDialogs_, signals_};
    session_ = std::make_unique<RuntimeSession>(options.paths, frontEnd);
    RuntimeSession* session = session_.get();
    const CommandRunner run = [session](const std::function<void()>& command) {
        session->Run(command);
    };
    editors_ = std::make_unique<QtEditorWindows>(session_->Model(), prompter_, window_.get(), run);
    session_->Model().SetEditorWindows(editors_.get());
    QObject::connect(editors_.get(), &QtEditorWindows::helpRequested,
                     [this](int context) { help_->ShowTopic(context); });
    QObject::connect(&signals_, &ModelSignals::modelChanged, [session](ModelChange change) {
        if (change == ModelChange::Selection) session->PlaceSelectedChip();
    });

    // The small program window runs Program and Verify as the main window does, and follows its
    // lock.
    ProjModel& model = session_->Model();
    FlyForm* fly = fly_.get();
    QObject::connect(fly, &FlyForm::programClicked,
                     [session, &model] { session->Run([&model] { model.ProgButtClick(); }); });
    QObject::connect(fly, &FlyForm::verifyClicked,
                     [session, &model] { session->Run([&model] { model.VerfButtClick(); }); });
    const auto showFly = [fly, &model] {
        fly->ShowScreen(model.Link().Screen(), model.Link().CommandsLocked());
    };
    QObject::connect(&signals_, &ModelSignals::screenChanged, fly, showFly);
    QObject::connect(&signals_, &ModelSignals::progressChanged, fly, showFly);
    QObject::connect(&signals_, &ModelSignals::statusChanged, fly, showFly);
    QObject::connect(&signals_, &ModelSignals::finished, fly, showFly);

    window_->SetParts({fly, help_, &prompter_});
    window_->Bind(model, signals_, run, std::move(options.arguments));
}

DesktopApp::~DesktopApp() {
    // The model goes first: nothing may notify a window that is gone.
    session_->Model().SetObserver(nullptr);
    session_->Model().SetEditorWindows(nullptr);
    session_->Close();
    editors_.reset();
    session_.reset();
    fly_.reset();
    window_.reset();
}

} // namespace bw::gui
