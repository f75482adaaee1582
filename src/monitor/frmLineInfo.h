#pragma once

#include "CallNotices.h"
#include "CallerIdService.h"
#include "ImageButton.h"
#include "MainDialogs.h"
#include "SkinStore.h"
#include "TrayIcon.h"
#include "frmSplash.h"

#include <QPointer>
#include <QWidget>

class ButtonLabel;
class QLabel;
class QSettings;
class RecentCallsGrid;

// The main window: the recent-calls grid, the caller boxes and the commands, over the running program
// (CallerIdService). It lives from start to exit.
class frmLineInfo : public QWidget
{
    Q_OBJECT
public:
    frmLineInfo(const MonitorDevices& devices, const AppPaths& paths, QSettings& settings,
                QWidget* parent = nullptr);
    ~frmLineInfo() override;

    // Started by the autostart entry at login: Form_Load starts monitoring at once and keeps the window
    // in the notification area (minimised where there is none).
    void setStartedAtLogin(bool atLogin) { m_startedAtLogin = atLogin; }
    // Applies the stored settings and opens the call database; false with *error when the database
    // cannot be used.
    bool Form_Load(QString* error);
    // Ends the run, storing the options and the position in the normal window state; the database may
    // first take a few seconds to write the calls it still owes (`unloaded` tells the end). Runs once,
    // however the program is ended.
    void Form_Unload();

    RecentCallsGrid* FlexGrid = nullptr;
    QLabel* lblcaption = nullptr;
    QLabel* lblStatus = nullptr;
    ButtonLabel* imgstart = nullptr;
    ButtonLabel* lblstart = nullptr;
    ButtonLabel* imgComm = nullptr;
    ButtonLabel* lblComm = nullptr;
    ButtonLabel* ImgReport = nullptr;
    ButtonLabel* lblReport = nullptr;
    ButtonLabel* imgList = nullptr;
    ButtonLabel* lbllist = nullptr;
    ButtonLabel* imgabout = nullptr;
    ButtonLabel* lblAbout = nullptr;
    ButtonLabel* imgExit = nullptr;
    ButtonLabel* lblExit = nullptr;
    ButtonLabel* imgBlockList = nullptr;
    ButtonLabel* lblBlockList = nullptr;
    ButtonLabel* ImgMinimize = nullptr;
    ButtonLabel* imgClose = nullptr;

    CallerIdService& core() { return m_core; }
    const SkinStore& skins() const { return m_skins; }
    TrayIcon& tray() { return m_tray; }
    const DesktopNotifications& notifications() const { return m_notifications; }
    // The incoming-call pop-up while it is open.
    frmSplash* splash() const { return m_splash; }
    // The windows its buttons open.
    MainDialogs& dialogs() { return m_dialogs; }
    double twipsPerPixel() const;

signals:
    void exitRequested();
    // Form_Unload has ended: the database is closed. `problem` names calls it could not write, and
    // where they are kept; empty when all were saved.
    void unloaded(const QString& problem);

protected:
    // A close from the window manager (Alt+F4, the task bar) ends the program as the close box does.
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void wireCore();
    void showMonitoringState(bool monitoring);
    // The status line, cut to its width; the whole text in its tooltip.
    void showStatus(const QString& text);
    void fitGridColumns();
    void showSplash(const LoggedCall& call);
    // How calls are shown here: the setting, or what this desktop suits best.
    MonitorSettings::CallNotice callNotice() const;
    void noticeFailed(const QString& reason);
    void fillTrayMenu();
    // The tray icon's dot and tooltip: monitoring, stopped or a problem, and the last call.
    void showTrayState();
    void closeSplash();
    void FlexGrid_DblClick(int row, int column);
    void startStop() { m_core.startStopMonitoring(); }
    void openCommSetup() { m_dialogs.openCommSetup(); }
    void openReport() { m_dialogs.openReport(); }
    void openPhoneList() { m_dialogs.openPhoneList(); }
    void openAbout() { m_dialogs.openAbout(); }
    void openBlockList() { m_dialogs.openBlockList(); }
    // A block list rule for the call's caller, which Ctrl+Z removes while the status line offers it.
    void blockCaller(const LoggedCall& call);
    void undoBlock();
    void exitProgram() { emit exitRequested(); }
    void minimizeWindow() { showMinimized(); }

    MonitorDevices m_devices;
    QSettings& m_settings;
    SkinStore m_skins;
    CallerIdService m_core;
    QList<ImageButton::Parts> m_commands;
    QList<ImageButton::Parts> m_refusedWhileMonitoring; // Setup, Calls Database, Phone List
    TrayIcon m_tray;
    DesktopNotifications m_notifications;
    CallNotices m_notices;
    QAction* m_trayStartStop = nullptr;
    QList<QAction*> m_trayRefusedWhileMonitoring;
    QString m_lastStatus;
    bool m_noticesFailed = false; // no notification could be shown: the pop-up stands in from then on
    QPointer<frmSplash> m_splash;
    LoggedCall m_splashCall;
    qint64 m_undoableBlock = 0;
    MainDialogs m_dialogs;
    bool m_loaded = false;
    bool m_startedAtLogin = false;
};
