/*
 * Builds and drives the main window: it lays out the recent-calls grid, the image command buttons,
 * the window boxes and the status line. It ties the caller-ID service's signals to the grid, the
 * pop-up, the desktop notifications and the tray icon. Form_Load must follow construction to apply
 * skins, size and place the window and open the database; Form_Unload undoes that once. Shared
 * shown state sits in a few members: m_splashCall holds the latest call for the pop-up, the
 * tooltip and blocking; m_lastStatus feeds the tray's problem state; m_undoableBlock ties Ctrl+Z
 * to the status line that offered it.
 */
#include "frmLineInfo.h"

#include "Accessibility.h"
#include "ButtonLabel.h"
#include "ButtonLook.h"
#include "CallRules.h"
#include "ElidedText.h"
#include "MessageBox.h"
#include "RecentCallsGrid.h"
#include "WindowDragger.h"
#include "WindowPosition.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QSettings>
#include <QShortcut>
#include <QTimer>

#include <array>

namespace
{

// The window size is in twips; Form_Load divides it by twipsPerPixel, so at 15 twips per pixel the
// window is 393 by 264 pixels.
constexpr int kWidthTwips = 5900;
constexpr int kHeightTwips = 3960;
constexpr int kButtonWidth = 119;
constexpr int kButtonHeight = 22;

// Indexes by the notice's underlying value, so this array's order must follow
// CallerIdService::Notice's; at() throws for any value past the fourth.
MessageBox::Icon iconFor(CallerIdService::Notice notice)
{
    using Icon = MessageBox::Icon;
    // The modem's plain refusals are warnings to act on, not failures of the program.
    return std::array{Icon::Warning, Icon::Critical, Icon::Warning, Icon::Information}.at(size_t(notice));
}

// The pop-up's number line: the number as people read it, and where an unknown caller's belongs.
QString popUpNumber(const LoggedCall& call)
{
    // With no place the line is the shown number alone; otherwise it is the number, an en dash and
    // the place.
    const QString place = call.placeIfUnknown();
    return place.isEmpty() ? call.numberAsShown() : call.numberAsShown() + QStringLiteral(" \u2013 ") + place;
}

} // namespace

frmLineInfo::frmLineInfo(const MonitorDevices& devices, const AppPaths& paths, QSettings& settings,
                         QWidget* parent)
    : QWidget(parent)
    , m_devices(devices)
    , m_settings(settings)
    , m_skins(paths.appPath())
    , m_core(devices, paths, settings)
    , m_notifications(QStringLiteral("nimbrel"), paths.appFile(QStringLiteral("nimbrel.png")))
    , m_notices(m_notifications)
    , m_dialogs(this, m_skins, m_core, m_devices, settings)
{
    setObjectName(QStringLiteral("frmLineInfo"));
    setWindowTitle(QStringLiteral("Nimbrel"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(paths.appFile(QStringLiteral("nimbrel.png"))));
    Accessibility::setRole(this, QAccessible::Window);
    new WindowDragger(this);
    createControls();
    wireCore();
}

frmLineInfo::~frmLineInfo()
{
    delete m_splash; // it borrows this window's pictures
}

double frmLineInfo::twipsPerPixel() const
{
    // A logical DPI of 96 gives 15 twips per pixel; 120 gives 12.
    return 1440.0 / logicalDpiX();
}

void frmLineInfo::createControls()
{
    FlexGrid = new RecentCallsGrid(this);
    FlexGrid->setObjectName(QStringLiteral("FlexGrid"));
    FlexGrid->setAccessibleName(QStringLiteral("Recent calls"));
    lblcaption = new QLabel(QStringLiteral("Nimbrel"), this);
    lblcaption->setObjectName(QStringLiteral("lblcaption"));
    QFont captionFont = lblcaption->font();
    captionFont.setBold(true);
    lblcaption->setFont(captionFont);

    // Each entry binds references to the image and label member pointers, so the loop below sets
    // those members; left and top go into the button rectangle unchanged.
    const struct {
        ButtonLabel*& image;
        ButtonLabel*& label;
        const char* names; // of the image and of the label
        const char* caption;
        const char* toolTip;
        int left, top;
        Qt::Key mnemonic; // with Alt
        bool refusedWhileMonitoring;
        void (frmLineInfo::*action)();
    } commands[] = {
        {imgstart, lblstart, "imgstart lblstart", "Start", "Start/Stop Monitoring", 8, 172, Qt::Key_S, false,
         &frmLineInfo::startStop},
        {imgComm, lblComm, "imgComm lblComm", "Setup...", "Program Setup", 134, 172, Qt::Key_U, true,
         &frmLineInfo::openCommSetup},
        {ImgReport, lblReport, "ImgReport lblReport", "Calls Database...",
         "Incoming Calls Database Management", 260, 172, Qt::Key_C, true, &frmLineInfo::openReport},
        {imgList, lbllist, "imgList lbllist", "Phone List...", "Edit phone list", 8, 196, Qt::Key_P, true,
         &frmLineInfo::openPhoneList},
        {imgabout, lblAbout, "imgabout lblAbout", "About...", "About Nimbrel", 134, 196, Qt::Key_A, false,
         &frmLineInfo::openAbout},
        {imgExit, lblExit, "imgExit lblExit", "Exit", "End Program", 260, 196, Qt::Key_X, false,
         &frmLineInfo::exitProgram},
        {imgBlockList, lblBlockList, "imgBlockList lblBlockList", "Block List...",
         "Blocked and allowed callers", 8, 220, Qt::Key_B, false, &frmLineInfo::openBlockList},
    };
    for (const auto& command : commands) {
        // The two object names come from one space-separated string: index 0 names the image,
        // index 1 the label.
        const QStringList names = QString::fromLatin1(command.names).split(QLatin1Char(' '));
        const ImageButton::Spec spec{names.at(0),
                                     names.at(1),
                                     QString::fromLatin1(command.caption),
                                     QRect(command.left, command.top, kButtonWidth, kButtonHeight),
                                     QString::fromLatin1(command.toolTip),
                                     QKeySequence(Qt::ALT | command.mnemonic)};
        // The action is copied out of the table, which lives only for this call, so the lambda
        // keeps the member-function pointer itself.
        const auto action = command.action;
        m_commands << ImageButton::add(this, m_skins, spec, [this, action](bool) { (this->*action)(); });
        command.image = m_commands.last().image;
        command.label = m_commands.last().label;
        // Only the three entries marked true are collected; showMonitoringState greys and disables
        // these while monitoring.
        if (command.refusedWhileMonitoring)
            m_refusedWhileMonitoring << m_commands.last();
    }

    ImgMinimize = ImageButton::addWindowBox(this, m_skins, QStringLiteral("ImgMinimize"),
                                            QStringLiteral("Minimize Window"), QRect(350, 3, 16, 14),
                                            {SkinStore::MinimizeUp, SkinStore::MinimizeDown},
                                            [this] { minimizeWindow(); });
    imgClose = ImageButton::addWindowBox(
        this, m_skins, QStringLiteral("imgClose"), QStringLiteral("Close Window"), QRect(369, 3, 16, 14),
        {SkinStore::CloseUp, SkinStore::CloseDown}, [this] { exitProgram(); });

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    Accessibility::setRole(lblStatus, QAccessible::StatusBar);
    lblStatus->setGeometry(8, 244, 377, 18);
    QFont statusFont = lblStatus->font();
    statusFont.setPointSizeF(statusFont.pointSizeF() * 0.85);
    lblStatus->setFont(statusFont);

    fillTrayMenu();
    connect(FlexGrid, &RecentCallsGrid::cellDoubleClicked, this, &frmLineInfo::FlexGrid_DblClick);
    connect(FlexGrid, &RecentCallsGrid::blockRequested, this,
            [this](int row) { blockCaller(FlexGrid->callAt(row)); });
    // Undo reaches undoBlock, which acts only while m_undoableBlock holds a rule id.
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this, &frmLineInfo::undoBlock);
    // The pop-up never takes the keyboard, so Escape in this window closes it.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &frmLineInfo::closeSplash);
}

void frmLineInfo::wireCore()
{
    connect(&m_core, &CallerIdService::monitoringChanged, this, &frmLineInfo::showMonitoringState);
    connect(&m_core, &CallerIdService::startingChanged, this,
            [this](bool starting) { starting ? setCursor(Qt::WaitCursor) : unsetCursor(); });
    connect(&m_core, &CallerIdService::message, this,
            [this](const QString& text, CallerIdService::Notice notice) {
                // Warnings are the store's: each lock of the database would otherwise add a box.
                if (notice == CallerIdService::Notice::Warning)
                    MessageBox::showInPlace(this, text, iconFor(notice));
                else
                    MessageBox::show(this, text, iconFor(notice));
            });
    // Connected with lblStatus as the context object, so this handler stops when the label is
    // destroyed.
    connect(&m_core, &CallerIdService::statusChanged, lblStatus, [this](const QString& text) {
        showStatus(text);
        // Stored before showTrayState, which reads it to decide whether the tray shows a problem.
        m_lastStatus = text;
        showTrayState();
    });
    connect(&m_core, &CallerIdService::ended, this, &frmLineInfo::unloaded);
    connect(&m_core, &CallerIdService::callCompleted, this, [this](const LoggedCall& call) {
        FlexGrid->appendCall(call);
        fitGridColumns();
        // Set before showTrayState so that the tooltip's last-call line names this call. A
        // silenced call still goes into the grid but gets neither a pop-up nor a notification.
        m_splashCall = call;
        showTrayState();
        const MonitorSettings::CallNotice notice = callNotice();
        // callNotice never returns Default, so Popup shows only the pop-up, Notification only the
        // notification, and Both shows each.
        if (!call.silenced() && notice != MonitorSettings::CallNotice::Notification)
            showSplash(call);
        if (!call.silenced() && notice != MonitorSettings::CallNotice::Popup)
            m_notices.callLogged(call, popUpNumber(call));
        // Its counts, once the call's count is written: the block list writes it after the call's turn.
        if (frmBlockList* list = m_dialogs.blockList())
            QTimer::singleShot(0, list, &frmBlockList::refresh);
    });
    connect(&m_core, &CallerIdService::callUpdated, this, [this](const LoggedCall& call) {
        // Replaces the grid's last call instead of adding a row. A call that has become silenced
        // closes an open pop-up instead of updating it.
        FlexGrid->updateLastCall(call);
        fitGridColumns();
        m_splashCall = call;
        if (call.silenced())
            closeSplash();
        else if (m_splash)
            m_splash->updateCaller(call.name, popUpNumber(call));
        if (!call.silenced() && callNotice() != MonitorSettings::CallNotice::Popup)
            m_notices.callUpdated(call, popUpNumber(call));
    });
    connect(&m_core, &CallerIdService::callOver, this, [this] {
        closeSplash();
        // callOver carries no call, so the remembered call decides: a silenced call sent no
        // notification, so none is ended.
        if (!m_splashCall.silenced() && callNotice() != MonitorSettings::CallNotice::Popup)
            m_notices.callOver();
    });
    connect(&m_notices, &CallNotices::failed, this, &frmLineInfo::noticeFailed);
    connect(&m_notices, &CallNotices::addToPhoneList, this, [this](const QString& number) {
        m_core.setUnknownNumber(number);
        m_dialogs.openPhoneList();
    });
    connect(&m_notices, &CallNotices::blockCaller, this, &frmLineInfo::blockCaller);
    connect(&m_notices, &CallNotices::showWindow, this, [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        ShowForm(this);
        activateWindow();
    });
}

bool frmLineInfo::Form_Load(QString* error)
{
    // The window is shown before the database is loaded, so on failure it is already visible when
    // false returns. m_loaded then stays false, so Form_Unload does nothing.
    ImageButton::loadWindow(this, m_skins, m_commands);
    const double twips = twipsPerPixel();
    resize(int(kWidthTwips / twips), int(kHeightTwips / twips));
    FlexGrid->setGeometry(8, 18, 371, 150);
    lblcaption->move(8, 2);
    ButtonLook::setPicture(ImgMinimize, m_skins, SkinStore::MinimizeUp);
    ButtonLook::setPicture(imgClose, m_skins, SkinStore::CloseUp);

    WindowPosition::restore(this, m_settings, twipsPerPixel());
    m_tray.AddTrayIcon(windowIcon(), QStringLiteral("Nimbrel"), this);
    // Started at login: out of the way, in the notification area where there is one.
    if (!m_startedAtLogin)
        ShowForm(this);
    else if (!m_tray.isShown())
        showMinimized();
    if (!m_core.load(m_startedAtLogin, error))
        return false;
    fitGridColumns();
    m_loaded = true;
    return true;
}

void frmLineInfo::Form_Unload()
{
    // Guards both a second call and a load that failed, since m_loaded is set only at the end of a
    // successful Form_Load.
    if (!m_loaded)
        return;
    m_loaded = false;
    // Saves the position only in the normal state, so a minimised or maximised geometry never
    // replaces the stored one; the same flag goes to end.
    const bool normal = !isMinimized() && !isMaximized();
    if (normal)
        WindowPosition::save(this, m_settings, twipsPerPixel());
    hide(); // the database may take a few seconds more to write what it owes
    m_dialogs.closeDatabaseWindows();
    m_core.end(normal);
    m_tray.RemoveTrayIcon();
    closeSplash();
}

void frmLineInfo::showSplash(const LoggedCall& call)
{
    // Each call is logged once, so every showing is a new caller: the pop-up loads for it.
    if (!m_splash) {
        // Created without a parent; the destructor deletes it. m_splash is a QPointer, so it
        // becomes null if the pop-up is deleted elsewhere.
        m_splash = new frmSplash(m_skins);
        connect(m_splash, &frmSplash::blockRequested, this, [this] {
            closeSplash();
            // Blocks m_splashCall as it is when the button is pressed, which is the call this
            // pop-up shows.
            blockCaller(m_splashCall);
        });
    }
    m_splashCall = call;
    m_splash->Form_Load(call.name, popUpNumber(call));
}

MonitorSettings::CallNotice frmLineInfo::callNotice() const
{
    using CallNotice = MonitorSettings::CallNotice;
    const CallNotice chosen = m_core.options().callNotice;
    // Once a notification has failed, the pop-up stands in whatever the setting says. Default
    // becomes Notification on Wayland and Both elsewhere.
    if (m_noticesFailed)
        return CallNotice::Popup;
    if (chosen != CallNotice::Default)
        return chosen;
    return QGuiApplication::platformName() == QLatin1String("wayland") ? CallNotice::Notification
                                                                       : CallNotice::Both;
}

void frmLineInfo::noticeFailed(const QString& reason)
{
    // Read before m_noticesFailed is set, since afterwards callNotice always answers Popup. If the
    // current call was meant for a notification only, the pop-up it lacked is shown now, unless
    // there was no call yet or the call was silenced.
    const bool popUpShown = callNotice() != MonitorSettings::CallNotice::Notification;
    m_noticesFailed = true;
    const QString said =
        QStringLiteral("The desktop's notifications cannot be shown (%1): calls are shown in "
                       "Nimbrel's pop-up.")
            .arg(reason);
    qWarning("Nimbrel: %s", qPrintable(said));
    showStatus(said);
    if (!popUpShown && m_splashCall.dateTime.isValid() && !m_splashCall.silenced())
        showSplash(m_splashCall);
}

void frmLineInfo::closeSplash()
{
    if (m_splash)
        m_splash->close();
}

void frmLineInfo::fillTrayMenu()
{
    QMenu& menu = m_tray.menu();
    menu.addAction(QStringLiteral("Show/Hide Nimbrel"), this,
                   [this] { m_tray.TrayCallback(QSystemTrayIcon::Trigger); });
    m_trayStartStop = menu.addAction(QStringLiteral("Start monitoring"), this, &frmLineInfo::startStop);
    menu.addSeparator();
    m_trayRefusedWhileMonitoring = {
        menu.addAction(QStringLiteral("Phone List..."), this, &frmLineInfo::openPhoneList),
        menu.addAction(QStringLiteral("Calls Database..."), this, &frmLineInfo::openReport),
        menu.addAction(QStringLiteral("Setup..."), this, &frmLineInfo::openCommSetup)};
    menu.addAction(QStringLiteral("Block List..."), this, &frmLineInfo::openBlockList);
    menu.addAction(QStringLiteral("About"), this, &frmLineInfo::openAbout);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Quit"), this, &frmLineInfo::exitProgram);
}

void frmLineInfo::showTrayState()
{
    const bool monitoring = m_core.isMonitoring();
    const LineMonitor& line = m_core.monitor();
    // Gives e.g. "stopped", "monitoring port <port>" or "monitoring the NCID server <host>".
    QString state = !monitoring ? QStringLiteral("stopped")
                    : line.watchesNetwork()
                        ? QStringLiteral("monitoring the NCID server %1").arg(line.ncidHost())
                        : QStringLiteral("monitoring port %1").arg(line.port());
    // While not monitoring, any status other than the plain stop message counts as a problem, and
    // its text replaces "stopped" in the tooltip.
    const bool problem =
        !monitoring && !m_lastStatus.isEmpty() && m_lastStatus != QLatin1String("Monitoring stopped.");
    if (problem)
        state = m_lastStatus;
    QString tip = QStringLiteral("Nimbrel: ") + state;
    // A default call has an invalid date, so the last-call line appears only after the first call.
    if (m_splashCall.dateTime.isValid())
        tip += QStringLiteral("\nLast call: %1, %2 at %3")
                   .arg(m_splashCall.name, popUpNumber(m_splashCall),
                        QLocale().toString(m_splashCall.dateTime.time(), QLocale::ShortFormat));
    m_tray.setState(monitoring ? TrayIcon::State::Monitoring
                    : problem  ? TrayIcon::State::Problem
                               : TrayIcon::State::Stopped,
                    tip);
}

void frmLineInfo::showMonitoringState(bool monitoring)
{
    lblstart->setText(monitoring ? QStringLiteral("Stop") : QStringLiteral("Start"));
    m_trayStartStop->setText(monitoring ? QStringLiteral("Stop monitoring")
                                        : QStringLiteral("Start monitoring"));
    for (QAction* command : std::as_const(m_trayRefusedWhileMonitoring))
        command->setEnabled(!monitoring);
    showTrayState();
    // Refused for the mouse, the keyboard and screen readers alike, and drawn grey.
    for (const ImageButton::Parts& command : std::as_const(m_refusedWhileMonitoring)) {
        ButtonLook::setForeColor(command.label,
                                 monitoring ? ButtonLook::refusedColor() : ButtonLook::kReleasedColor);
        command.image->setEnabled(!monitoring);
        command.label->setEnabled(!monitoring);
    }
}

void frmLineInfo::showStatus(const QString& text)
{
    ElidedText::show(lblStatus, text, lblStatus->width());
    m_undoableBlock = 0; // Undo goes with the status that offers it
}

void frmLineInfo::blockCaller(const LoggedCall& call)
{
    // The header and the empty row give a call with no valid date, so blocking from them does
    // nothing.
    if (!call.dateTime.isValid())
        return;
    BlockList& list = m_core.blockList();
    const BlockRule rule = list.ruleToBlock(call.number, call.name);
    QString error;
    // The new rule's id, zero on failure; this id is what Ctrl+Z later removes.
    const qint64 added = list.add(rule, &error);
    if (!added) {
        MessageBox::show(this, QStringLiteral("Cannot block %1: %2").arg(rule.matchText(), error),
                         MessageBox::Icon::Warning);
        return;
    }
    showStatus(QStringLiteral("Blocked %1. Ctrl+Z undoes it.").arg(rule.matchText()));
    m_undoableBlock = added;
    if (m_dialogs.blockList())
        m_dialogs.blockList()->refresh();
}

void frmLineInfo::undoBlock()
{
    // Looks the rule up before removing it so that the status line can name what it matched. A
    // zero id, or a rule already gone, does nothing.
    const qint64 rule = m_undoableBlock;
    const std::optional<BlockRule> blocked = m_core.blockList().rule(rule);
    QString error;
    if (!rule || !blocked)
        return;
    if (!m_core.blockList().remove(rule, &error)) {
        MessageBox::show(this, error, MessageBox::Icon::Warning);
        return;
    }
    showStatus(QStringLiteral("%1 is no longer blocked.").arg(blocked->matchText()));
    if (m_dialogs.blockList())
        m_dialogs.blockList()->refresh();
}

void frmLineInfo::fitGridColumns()
{
    FlexGrid->FitGridColumns(font(), twipsPerPixel());
}

void frmLineInfo::FlexGrid_DblClick(int row, int column)
{
    const LoggedCall call = FlexGrid->callAt(row);
    // Only a double click in the name column of an unknown caller's row opens the phone list, with
    // that number handed over first.
    if (column != RecentCallsGrid::NameColumn || call.name != CallRules::kUnknownCaller)
        return;
    m_core.setUnknownNumber(call.number);
    m_dialogs.openPhoneList();
}

void frmLineInfo::closeEvent(QCloseEvent* event)
{
    // Ignored so that the window stays open; ending is left to whoever handles exitRequested, just
    // as for the close box.
    event->ignore();
    exitProgram();
}
