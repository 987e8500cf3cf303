#include "gui/desktop_app.h"

namespace bw::gui {

DesktopApp::DesktopApp(DesktopOptions options)
    : window_(std::make_unique<MainWindow>()),
      qtPrompter_([this]() -> QWidget* { return window_.get(); }),
      qtFileDialogs_([this]() -> QWidget* { return window_.get(); }),
      qtLinkDialogs_(window_.get()) {
    FrontEnd frontEnd{options.prompter ? *options.prompter : qtPrompter_,
                      options.fileDialogs ? *options.fileDialogs : qtFileDialogs_,
                      options.linkDialogs ? *options.linkDialogs : qtLinkDialogs_, signals_};
    session_ = std::make_unique<RuntimeSession>(options.paths, frontEnd);
    RuntimeSession* session = session_.get();
    QObject::connect(&signals_, &ModelSignals::modelChanged, [session](ModelChange change) {
        if (change == ModelChange::Selection) session->PlaceSelectedChip();
    });
    window_->Bind(
        session_->Model(), signals_,
        [session](const std::function<void()>& command) { session->Run(command); },
        std::move(options.arguments));
}

DesktopApp::~DesktopApp() {
    // The model goes first: nothing may notify a window that is gone.
    session_->Model().SetObserver(nullptr);
    session_->Close();
    session_.reset();
    window_.reset();
}

} // namespace bw::gui
