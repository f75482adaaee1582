#pragma once

#include "Announcer.h"
#include "AppPaths.h"
#include "Autostart.h"
#include "BlockList.h"
#include "CallStore.h"
#include "LineMonitor.h"
#include "MonitorDevices.h"
#include "MonitorSettings.h"
#include "PhoneList.h"
#include "PortTable.h"
#include "SetupTarget.h"

#include <QObject>

#include <memory>

class NcidServer;
class QSettings;

// Nimbrel while it runs, without a window: the options, the call store, the watch on the line, the
// announcer and the NCID server. It reports what happens with signals and takes commands; windows, the
// tray and a headless program are views of it.
class CallerIdService : public QObject, public SetupTarget
{
    Q_OBJECT
public:
    enum class Notice { Plain, Critical, Warning, Information };

    CallerIdService(const MonitorDevices& devices, const AppPaths& paths, QSettings& settings,
                    QObject* parent = nullptr);
    ~CallerIdService() override;

    // Reads the options, opens the call database, serves NCID when asked to and says the welcome; false
    // with *error when the database cannot be used. Monitoring starts at once when the options or
    // atLogin ask for it.
    bool load(bool atLogin, QString* error);
    // Closes the port and the NCID server, stores the options when asked to, and closes the database,
    // which may first take a few seconds to write the calls it still owes (`ended` tells the end). Runs
    // once.
    void end(bool saveOptions);

    void startStopMonitoring() { m_monitor.startStopMonitoring(); }
    bool isMonitoring() const { return m_monitor.isMonitoring(); }
    // The last received number that the phone list did not name, and the one the user picked instead.
    QString unknownNumber() const { return m_monitor.calls().unknownNumber(); }
    void setUnknownNumber(const QString& number) { m_monitor.calls().setUnknownNumber(number); }

    const MonitorSettings& options() const { return m_options; }
    const AppPaths& paths() const { return m_paths; }
    CallStore& store() { return m_store; }
    PhoneList& phoneList() { return m_phoneList; }
    BlockList& blockList() { return m_blockList; }
    Announcer& announcer() { return m_announcer; }
    LineMonitor& monitor() { return m_monitor; }
    // Nimbrel's own NCID server while it serves.
    NcidServer* ncidServer() const { return m_ncidServer.get(); }

    SetupChoice currentSetup() const override;
    const PortTable& ports() const override { return m_ports; }
    DetectedModems detectModems() const override;
    QString autostartEntry() const override { return m_autostart.entryFile(); }
    int manualPort() const override { return m_manualPort; }
    void setManualPort(int port) override { m_manualPort = port; }
    void setUseNameList(bool on) override;
    bool setStartAtLogin(bool on, QString* error) override { return m_autostart.setOn(on, error); }
    bool applySetup(const SetupChoice& choice, QString* error) override;

signals:
    void callCompleted(const LoggedCall& call);
    void callUpdated(const LoggedCall& call);
    void callOver();
    void monitoringChanged(bool monitoring);
    void startingChanged(bool starting);
    void statusChanged(const QString& text);
    void message(const QString& text, CallerIdService::Notice notice);
    // The database is closed; `problem` names calls it could not write, and where they are kept; empty
    // when all were saved.
    void ended(const QString& problem);

private:
    void serveNcid();
    // The options are kept here; the line monitor works from copies of them.
    void passOptionsToMonitor();

    MonitorDevices m_devices;
    AppPaths m_paths;
    QSettings& m_settings;
    PortTable m_ports;
    MonitorSettings m_options;
    Autostart m_autostart;
    CallStore m_store;
    PhoneList m_phoneList;
    BlockList m_blockList;
    LineMonitor m_monitor;
    Announcer m_announcer;
    std::unique_ptr<NcidServer> m_ncidServer;
    int m_manualPort = 0;
    bool m_loaded = false;
};
