#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTime>
#include <QWheelEvent>
#include <algorithm>
#include <iostream>

#include "app/command_outcome.h"
#include "codemem/code_lines.h"
#include "gui/code_image.h"
#include "gui/production_windows.h"
#include "gui/socket_image.h"

namespace bw::gui {

namespace {

constexpr QSize kClientSize(632, 384);

QFrame* Panel(QWidget* parent, const char* name, QRect geometry, QFrame::Shadow shadow) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setGeometry(geometry);
    return panel;
}

QLabel* StatusCell(QLabel* label, const char* name, const char* accessible, QRect geometry) {
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(QString::fromLatin1(accessible));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

// The clock's text: the platform's long time format without the time zone.
QString TimeText() {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(QTime::currentTime(), format.trimmed());
}

const char* OutcomeText(LinkOutcome outcome) {
    switch (outcome) {
    case LinkOutcome::Success:
        return "success";
    case LinkOutcome::Refused:
        return "refused";
    case LinkOutcome::Cancelled:
        return "cancelled";
    case LinkOutcome::Mismatch:
        return "mismatch";
    case LinkOutcome::NoAnswer:
        return "no answer from the board";
    case LinkOutcome::ProtocolError:
        return "unexpected reply";
    case LinkOutcome::PortFailed:
        return "the serial port did not open";
    }
    return "";
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("ProjFm"));
    setAccessibleName(QStringLiteral("Burnwell"));
    setWindowTitle(QStringLiteral("Burnwell"));
    // Fixed size with the system menu and a minimise box, no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    BuildRegions();
    BuildMenus();
    // Escape is the Cancel button's key as well: it stops a running operation from anywhere in
    // the window (a disabled Cancel ignores it).
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("CancelKey"));
    connect(escape, &QShortcut::activated, canButt_, &QPushButton::animateClick);
    // "&CALIB" and "&Cancel" share their letter, which Qt would only pass back and forth between
    // them. Alt+C presses CALIB while it can be used, else Cancel (a run locks CALIB).
    QPushButton* calib = buttons_["OscalButt"];
    calib->setShortcut(QKeySequence());
    canButt_->setShortcut(QKeySequence());
    auto* altC = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), this);
    altC->setObjectName(QStringLiteral("CalibOrCancelKey"));
    connect(altC, &QShortcut::activated, this,
            [this, calib] { (calib->isEnabled() ? calib : canButt_)->animateClick(); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    timer2_.setInterval(1000);
    connect(&timer2_, &QTimer::timeout, this, &MainWindow::Timer2Timer);
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

void MainWindow::BuildRegions() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientSize);
    client->setAutoFillBackground(true);
    QPalette silver = client->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    client->setPalette(silver);
    setCentralWidget(client);

    // Panel1: the code view, its scroll bar and the status row.
    QFrame* panel1 = Panel(client, "Panel1", QRect(2, 0, 505, 270), QFrame::Raised);
    QFrame* panel2 = Panel(panel1, "Panel2", QRect(4, 4, 440, 233), QFrame::Sunken);
    codeImage_ = new CodeImage(panel2);
    codeImage_->move(1, 1);
    codeScroll_ = new FocusScrollBar(panel1);
    codeScroll_->setObjectName(QStringLiteral("CodeScroll"));
    codeScroll_->setAccessibleName(QStringLiteral("Code view scroll bar"));
    codeScroll_->setGeometry(446, 5, 13, 231);
    codeScroll_->setRange(0, 0);
    codeScroll_->setPageStep(0);
    codeScroll_->installEventFilter(this);

    comLabel_ = new ClickLabel(panel1);
    StatusCell(comLabel_, "ComLabel", "Serial port", QRect(4, 244, 46, 20));
    // Greyed while the port is off, but still read: the palette's subdued text (as a hint in an
    // empty field) instead of the disabled text, which can all but vanish on the panel.
    QPalette portOff;
    portOff.setColor(QPalette::Disabled, QPalette::WindowText,
                     comLabel_->palette().color(QPalette::Active, QPalette::PlaceholderText));
    comLabel_->setPalette(portOff);
    icspLabel_ = StatusCell(new QLabel(panel1), "ICSPLabel", "ICSP mode", QRect(52, 244, 36, 20));
    autoLabel_ =
        StatusCell(new QLabel(panel1), "AutoLabel", "Auto program", QRect(90, 244, 36, 20));
    statusLabel_ =
        StatusCell(new QLabel(panel1), "StatusLabel", "Status", QRect(128, 244, 238, 20));
    statusLabel_->setText(QStringLiteral("Ready"));
    progressBar_ = new QProgressBar(panel1);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setAccessibleName(QStringLiteral("Progress"));
    progressBar_->setGeometry(370, 246, 130, 16);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    // The next serial number, while serial numbers are on; the progress bar makes room for it.
    serialLabel_ = StatusCell(new QLabel(panel1), "SerialLabel", "Next serial number",
                              QRect(434, 244, 67, 20));
    serialLabel_->setVisible(false);

    // Panel3: the socket picture.
    QFrame* panel3 = Panel(client, "Panel3", QRect(512, 0, 118, 270), QFrame::Sunken);
    socketImage_ = new SocketImage(panel3);
    socketImage_->move(2, 2);

    // Panel4: chip selector, Cancel, clock.
    QFrame* panel4 = Panel(client, "Panel4", QRect(512, 274, 117, 109), QFrame::Raised);
    auto* selectorLabel = new QLabel(QStringLiteral("Chip Selector"), panel4);
    selectorLabel->setObjectName(QStringLiteral("Label1"));
    selectorLabel->setAlignment(Qt::AlignCenter);
    selectorLabel->setGeometry(4, 3, 109, 16);
    chipSelect_ = new QComboBox(panel4);
    chipSelect_->setObjectName(QStringLiteral("ChipSelect"));
    chipSelect_->setAccessibleName(QStringLiteral("Chip Selector"));
    chipSelect_->setGeometry(4, 21, 109, 24);
    chipSelect_->setMaxVisibleItems(9);
    // Styles that pop the list up around the current item ignore the row count otherwise.
    chipSelect_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    selectorLabel->setBuddy(chipSelect_);
    canButt_ = AddButton(panel4, "CanButt", "&Cancel", nullptr, QRect(4, 49, 109, 30));
    timeLabel_ = new QLabel(panel4);
    timeLabel_->setObjectName(QStringLiteral("TimeLabel"));
    timeLabel_->setAccessibleName(QStringLiteral("Clock"));
    timeLabel_->setAlignment(Qt::AlignCenter);
    timeLabel_->setGeometry(4, 84, 109, 20);

    // ButtonPanel: the file group and the chip group.
    auto* buttonPanel = Panel(client, "ButtonPanel", QRect(2, 274, 505, 109), QFrame::Raised);
    buttonPanel_ = buttonPanel;
    QFrame* files = Panel(buttonPanel, "FileGroup", QRect(4, 4, 176, 101), QFrame::Sunken);
    files->setAccessibleName(QStringLiteral("File"));
    AddButton(files, "LoadButt", "&Load", "Load a file", QRect(6, 6, 80, 40));
    AddButton(files, "MergeButt", "Merge", "Merge HEX files", QRect(90, 6, 80, 40));
    AddButton(files, "RefreshButt", "Refresh", "Reload HEX Files", QRect(6, 54, 80, 40));
    AddButton(files, "SaveButt", "&Save", "Save a file", QRect(90, 54, 80, 40));
    QFrame* chip = Panel(buttonPanel, "ChipGroup", QRect(184, 4, 317, 101), QFrame::Sunken);
    chip->setAccessibleName(QStringLiteral("Chip"));
    AddButton(chip, "ProgButt", "&Program", "Program chip", QRect(6, 6, 98, 40));
    AddButton(chip, "VerfButt", "&Verify", "Verify chip", QRect(109, 6, 98, 40));
    AddButton(chip, "OscalButt", "&CALIB", "Set/Read OSCAL", QRect(212, 6, 98, 40));
    AddButton(chip, "ReadButt", "&Read", "Read chip", QRect(6, 54, 98, 40));
    AddButton(chip, "BlankButt", "&Blank", "Blank test chip", QRect(109, 54, 98, 40));
    AddButton(chip, "FuseButt", "Fuses", nullptr, QRect(212, 54, 98, 40));
    // "&Program" shares its letter with the Programmer menu. Alt+P opens the menu, as every menu
    // title's letter does; Program stays on F9 and on Alt+P, P.
    buttons_["ProgButt"]->setShortcut(QKeySequence());

    // Tab goes from top left to bottom right: the code view's scroll bar and the port label,
    // the file buttons, the chip buttons, then the chip selector and Cancel.
    const std::initializer_list<QWidget*> chain = {codeScroll_,
                                                   comLabel_,
                                                   buttons_["LoadButt"],
                                                   buttons_["MergeButt"],
                                                   buttons_["RefreshButt"],
                                                   buttons_["SaveButt"],
                                                   buttons_["ProgButt"],
                                                   buttons_["VerfButt"],
                                                   buttons_["OscalButt"],
                                                   buttons_["ReadButt"],
                                                   buttons_["BlankButt"],
                                                   buttons_["FuseButt"],
                                                   chipSelect_,
                                                   canButt_};
    QWidget* previous = nullptr;
    for (QWidget* next : chain) {
        if (previous) setTabOrder(previous, next);
        previous = next;
    }
}

QPushButton* MainWindow::AddButton(QWidget* parent, const char* name, const char* caption,
                                   const char* hint, QRect geometry) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromUtf8(caption).remove(QLatin1Char('&')));
    if (hint) button->setToolTip(QString::fromUtf8(hint));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    buttons_.insert(button->objectName(), button);
    return button;
}

void MainWindow::SetParts(Parts parts) {
    parts_ = parts;
    if (!parts_.production) return;
    connect(parts_.production, &ProductionWindows::changed, this, &MainWindow::ShowProduction);
    connect(parts_.production, &ProductionWindows::notice, this,
            [this](const QString& text) { statusLabel_->setText(text); });
    ShowProduction();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (startupScheduled_) return;
    startupScheduled_ = true;
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The start-up runs on the first tick of the 100 ms timer, with the window on screen, so its
    // boxes have a window to stand on.
    if (model_) QTimer::singleShot(100, this, &MainWindow::ExecuteStartupProcedures);
}

void MainWindow::Bind(ProjModel& model, ModelSignals& modelSignals, CommandRunner run,
                      std::vector<std::string> arguments) {
    model_ = &model;
    run_ = std::move(run);
    arguments_ = std::move(arguments);
    model.SetObserver(&modelSignals);
    codeImage_->setMemory(&model.Memory());
    connect(&modelSignals, &ModelSignals::modelChanged, this, &MainWindow::ShowModelChange);
    connect(&modelSignals, &ModelSignals::screenChanged, this, &MainWindow::ShowScreen);
    connect(&modelSignals, &ModelSignals::statusChanged, this, [this](const QString& text) {
        statusLabel_->setText(text);
        // The status line shows each step before the work behind it, without running events.
        statusLabel_->repaint();
    });
    connect(&modelSignals, &ModelSignals::progressChanged, this, [this](int max, int position) {
        progressBar_->setRange(0, std::max(max, 1));
        progressBar_->setValue(position);
    });
    connect(&modelSignals, &ModelSignals::finished, this, &MainWindow::OnFinished);
    connect(&modelSignals, &ModelSignals::modelChanged, this, [this] {
        if (parts_.production) parts_.production->FollowFiles();
    });
    ConnectCommands();
    ShowCaption();
    ShowChipList();
    ShowSelection();
    ShowCodeMemory();
    ShowOptions();
    ShowScreen();
    if (startupScheduled_ && !startupDone_)
        QTimer::singleShot(100, this, &MainWindow::ExecuteStartupProcedures);
}

void MainWindow::Command(const std::function<void()>& command) {
    if (!model_ || closing_) return;
    run_(command);
    if (parts_.production) parts_.production->FollowFiles();
    // Editors and dialogs change the memory and the options behind the notifications' back
    // (a code editor's OK); showing both again costs nothing.
    ShowCodeMemory();
    ShowOptions();
    ShowLock();
}

void MainWindow::ExecuteStartupProcedures() {
    if (startupDone_ || !model_) return;
    bool open = false;
    run_([&] { open = model_->ExecuteStartupProcedures(arguments_); });
    startupDone_ = true;
    if (const auto& refusal = model_->QuickRunRefusal()) {
        // The quick run ended before anything was sent; the program closes (the model asked).
        exitStatus_ = ExitStatusFor(LinkOutcome::Refused);
        std::string text = *refusal;
        std::replace(text.begin(), text.end(), '\r', '\n');
        std::cerr << "burnwell: quick run ended without programming ("
                  << OutcomeText(LinkOutcome::Refused) << "): " << text << '\n';
    }
    if (open && !model_->CloseRequested()) {
        if (model_->QuickMode())
            showMinimized();
        else if (model_->Mplab().mplabAuto1Checked())
            StartMplab(true);
        else if (model_->FlyAtStart())
            FlyWindow1Click();
    }
    Timer2Timer();
    timer2_.start();
    ShowLock();
    emit startupFinished();
}

void MainWindow::Timer2Timer() {
    timeLabel_->setText(TimeText());
}

void MainWindow::OnFinished(LinkOperation op, LinkOutcome outcome) {
    ShowLock();
    ShowProduction();
    // A quick run starts minimised once its port has begun to open; a port that then fails
    // ends the quick run, and the window is the user's again.
    if (outcome == LinkOutcome::PortFailed && isMinimized()) showNormal();
    if (!model_ || !model_->QuickMode() || op == LinkOperation::Reset) return;
    exitStatus_ = ExitStatusFor(outcome);
    // A quick run shows no box for its end; the reason goes where a script can read it.
    if (outcome != LinkOutcome::Success)
        std::cerr << "burnwell: quick run ended without programming (" << OutcomeText(outcome)
                  << "): " << model_->StatusText() << '\n';
}

void MainWindow::CloseQueued() {
    // Never closed from inside the handler that asked for it: closing asks its own question and
    // writes the settings, which must not run under the link's handler.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!model_ || closing_) {
        event->accept();
        return;
    }
    bool mayClose = true;
    run_([&] { mayClose = model_->FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    closing_ = true;
    timer2_.stop();
    run_([&] { model_->FormClose(); });
    event->accept();
    QApplication::closeAllWindows();
    QApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == codeScroll_ && model_)
        model_->SetCodeScrollFocus(true);
    if (event->type() == QEvent::FocusOut && watched == codeScroll_ && model_)
        model_->SetCodeScrollFocus(false);
    if (event->type() == QEvent::KeyPress && watched == codeScroll_) {
        // The bar's page is 0, so its thumb keeps one size; that leaves Page Up and Page Down
        // dead, and they move the view by the rows it shows instead.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            codeScroll_->setValue(codeScroll_->value() +
                                  (key == Qt::Key_PageDown ? kCodeViewRows : -kCodeViewRows));
            return true;
        }
    }
    if (event->type() != QEvent::Wheel || !model_) return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QMainWindow::eventFilter(watched, event);
    // The wheel moves the code view one line per notch, and only while its scroll bar has the
    // focus; the scroll bar's own wheel handling is kept out.
    if (!model_->Memory().Scroll.HasFocus) return watched == codeScroll_;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    wheelRemainder_ += delta;
    while (wheelRemainder_ >= 120 || wheelRemainder_ <= -120) {
        const bool towardsUser = wheelRemainder_ < 0;
        wheelRemainder_ += towardsUser ? 120 : -120;
        model_->CodeScrollWheel(towardsUser);
    }
    return true;
}

// ---- showing the model ----

void MainWindow::ShowModelChange(ModelChange change) {
    switch (change) {
    case ModelChange::Caption:
        return ShowCaption();
    case ModelChange::ChipList:
        return ShowChipList();
    case ModelChange::Selection:
        return ShowSelection();
    case ModelChange::CodeMemory:
        return ShowCodeMemory();
    case ModelChange::Options:
        return ShowOptions();
    case ModelChange::Close:
        return CloseQueued();
    }
}

void MainWindow::ShowCaption() {
    QString caption = QString::fromStdString(model_->Caption());
    // "[*]" is Qt's placeholder for the modified mark; doubled it shows as written.
    caption.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(caption);
}

void MainWindow::ShowChipList() {
    fillingChipList_ = true;
    chipSelect_->clear();
    for (const std::string& name : model_->Chips().ChipSelectItems())
        chipSelect_->addItem(QString::fromStdString(name));
    chipSelect_->setCurrentIndex(model_->Chips().ChipSelectIndex());
    fillingChipList_ = false;
}

void MainWindow::ShowSelection() {
    const ChipSelection& chips = model_->Chips();
    if (chipSelect_->currentIndex() != chips.ChipSelectIndex()) {
        fillingChipList_ = true;
        chipSelect_->setCurrentIndex(chips.ChipSelectIndex());
        fillingChipList_ = false;
    }
    socketImage_->setPictureName(QString::fromStdString(model_->SocketPicture()));
    icspLabel_->setText(QString::fromStdString(model_->ICSPLabelText()));
    buttons_["OscalButt"]->setEnabled(chips.OscalButtEnabled());
    actions_["OSCAL1"]->setEnabled(chips.OSCAL1Enabled());
    for (const char* name : {"SaveButt", "ReadButt", "VerfButt"})
        buttons_[QString::fromLatin1(name)]->setEnabled(chips.SaveReadVerifyEnabled());
    for (const char* name : {"Save1", "Read1", "Verify1"})
        actions_[QString::fromLatin1(name)]->setEnabled(chips.SaveReadVerifyEnabled());
    actions_["FlyWindow1"]->setEnabled(chips.FlyWindow1Enabled());
    buttons_["FuseButt"]->setEnabled(chips.FuseButtEnabled());
    actions_["ReadDebug"]->setEnabled(chips.ReadDebugEnabled());
    actions_["WriteDebug"]->setEnabled(chips.WriteDebugEnabled());
    actions_["ICSPMode1"]->setChecked(model_->ICSPMode1Checked());
}

void MainWindow::ShowCodeMemory() {
    const CodeScroll& scroll = model_->Memory().Scroll;
    const QSignalBlocker block(codeScroll_);
    codeScroll_->setRange(0, std::max(scroll.Max, 0));
    codeScroll_->setValue(scroll.Position);
    codeImage_->update();
}

void MainWindow::ShowOptions() {
    actions_["IgnoreBlankCheck1"]->setChecked(model_->IgnoreBlankCheck1Checked());
    actions_["AutoUpdateFiles1"]->setChecked(model_->AutoUpdateFiles1Checked());
    actions_["ICSPMode1"]->setChecked(model_->ICSPMode1Checked());
    actions_["EepLineMode"]->setChecked(model_->EepLineModeChecked());
    const CalOptionsMenu& cal = model_->CalOptionsChecks();
    actions_["ErrorMessage1"]->setChecked(cal.ErrorMessage1);
    actions_["InsertOriginalIntoFile1"]->setChecked(cal.InsertOriginalIntoFile1);
    actions_["InsertFileIntoOriginal1"]->setChecked(cal.InsertFileIntoOriginal1);
    actions_["mplabAuto1"]->setChecked(model_->Mplab().mplabAuto1Checked());
    actions_["Path1"]->setChecked(model_->Mplab().Path1Checked());
    const auto& captions = model_->Files().RecentCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        QString caption = QString::fromStdString(captions[i]);
        // A file name is shown as it is: "&" in it is no accelerator.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        actions_[QStringLiteral("RecentFile%1").arg(i + 1)]->setText(caption);
    }
    ShowProduction();
}

void MainWindow::ShowProduction() {
    if (!parts_.production) return;
    const ProductionSettings& s = parts_.production->Settings();
    actions_["ProductionLog1"]->setChecked(s.LogOn);
    actions_["CalibrationVault1"]->setChecked(s.VaultOn);
    actions_["WatchFiles1"]->setChecked(s.WatchFiles);
    actions_["ProgramOnChange1"]->setChecked(s.ProgramOnChange);
    const std::optional<std::uint64_t> next = parts_.production->NextSerial();
    const bool shown = s.SerialOn;
    if (shown) {
        const QString number = next ? QString::number(*next) : QStringLiteral("?");
        serialLabel_->setToolTip(next ? QStringLiteral("Next serial number: ") + number
                                      : QStringLiteral("The serial-number file cannot be read"));
        serialLabel_->setText(serialLabel_->fontMetrics().elidedText(
            QStringLiteral("No. ") + number, Qt::ElideLeft, serialLabel_->width() - 6));
        serialLabel_->setAccessibleDescription(serialLabel_->toolTip());
    }
    serialLabel_->setVisible(shown);
    progressBar_->setGeometry(370, 246, shown ? 60 : 130, 16);
}

void MainWindow::ShowScreen() {
    if (!model_) return;
    const LinkScreen& s = model_->Screen();
    statusLabel_->setText(QString::fromStdString(s.StatusLabel));
    progressBar_->setRange(0, std::max(s.ProgressBar1.Max, 1));
    progressBar_->setValue(s.ProgressBar1.Position);
    autoLabel_->setText(QString::fromStdString(s.AutoLabel));
    comLabel_->setText(QString::fromStdString(s.ComLabel));
    comLabel_->setEnabled(s.ComLabelEnabled);
    comLabel_->setToolTip(s.ComLabelHint ? QStringLiteral("Double click to change port")
                                         : QString());
    actions_["SerialOff1"]->setText(QString::fromStdString(s.SerialOffCaption));
    actions_["AutoProgram"]->setChecked(s.AutoProgramChecked);
    actions_["ICSPMode1"]->setEnabled(s.IcspMenuEnabled);
    static const char* const kModelItems[] = {"Alder1", "BirchA", "BirchBC",
                                              "Cedar1", "Hazel1", "Rowan1"};
    for (int m = 0; m < 6; ++m)
        actions_[QString::fromLatin1(kModelItems[m])]->setChecked(m == s.ProgrammerModel);
    menus_["ResetPolarity1"]->menuAction()->setEnabled(s.ResetPolarityEnabled);
    actions_["Positive1"]->setChecked(s.Positive1Checked);
    actions_["Negative1"]->setChecked(!s.Positive1Checked);
    ShowLock();
}

// While an operation, a reset or a wait runs, only Cancel, the status row, the code view, the
// socket picture and the clock stay usable.
void MainWindow::ShowLock() {
    if (!model_) return;
    const bool locked = model_->CommandsLocked();
    buttonPanel_->setEnabled(!locked);
    chipSelect_->setEnabled(!locked);
    for (const char* name : {"File1", "Programmer1", "Options1", "Help1"})
        menus_[QString::fromLatin1(name)]->menuAction()->setEnabled(!locked);
}

} // namespace bw::gui
