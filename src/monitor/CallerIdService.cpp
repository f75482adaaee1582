/*
 * Builds and wires the running program. The store, phone list, block list, line monitor and
 * announcer are constructed in member order, each taking the ones declared before it, and the
 * constructor relays the monitor's and store's signals to this object's signals and to the
 * announcer. load() reads the options, hands copies to the monitor, opens the call database, and
 * may start the NCID server and monitoring; end() undoes that once. applySetup() checks a setup
 * choice on a copy of the options, then applies port, region, autostart and saved settings,
 * restoring the first three if any step fails.
 */
#include "CallerIdService.h"

#include "NcidServer.h"
#include "SerialDevices.h"
#include "SpeechEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace
{

// Every kind other than Critical is shown as a plain notice.
CallerIdService::Notice noticeFor(LineMonitor::MessageKind kind)
{
    return kind == LineMonitor::MessageKind::Critical ? CallerIdService::Notice::Critical
                                                      : CallerIdService::Notice::Plain;
}

QString configFolder(const QSettings& settings)
{
    // The folder that holds the settings file, used both for the autostart entry and for a user's
    // modems.reg.
    return QFileInfo(settings.fileName()).absolutePath();
}

} // namespace

CallerIdService::CallerIdService(const MonitorDevices& devices, const AppPaths& paths, QSettings& settings,
                                 QObject* parent)
    : QObject(parent)
    , m_devices(devices)
    , m_paths(paths)
    , m_settings(settings)
    , m_ports(settings)
    // The autostart folder lies beside the settings' folder: $XDG_CONFIG_HOME/autostart.
    , m_autostart(QDir::cleanPath(configFolder(settings) + QStringLiteral("/../autostart/nimbrel.desktop")),
                  paths.appFile(QStringLiteral("nimbrel")))
    , m_store(devices.clock)
    , m_phoneList(m_store)
    , m_blockList(m_store, devices.clock)
    , m_monitor(m_store, devices.clock)
    , m_announcer(devices.clock, devices.sound, paths.appPath(), [this]() -> std::unique_ptr<SpeechEngine> {
        // The factory runs when the announcer asks for an engine and reads m_options at that
        // moment, so the engine named by the options loaded last is the one made; without a
        // factory the announcer gets null.
        return m_devices.makeSpeechEngine ? m_devices.makeSpeechEngine(m_options.speechEngine) : nullptr;
    })
{
    connect(&m_monitor, &LineMonitor::monitoringChanged, this, &CallerIdService::monitoringChanged);
    connect(&m_monitor, &LineMonitor::startingChanged, this, &CallerIdService::startingChanged);
    connect(&m_monitor, &LineMonitor::statusChanged, this, &CallerIdService::statusChanged);
    connect(
        &m_monitor, &LineMonitor::message, this,
        [this](const QString& text, LineMonitor::MessageKind kind) { emit message(text, noticeFor(kind)); });
    // A silenced call is logged and listed, and neither rung nor said.
    connect(&m_monitor, &LineMonitor::callCompleted, this, [this](const LoggedCall& call, bool ringDoorbell) {
        // The call goes to the views first, silenced or not; only a call that is not silenced
        // reaches the announcer.
        emit callCompleted(call);
        if (!call.silenced())
            m_announcer.announceCall(call, ringDoorbell);
    });
    connect(&m_monitor, &LineMonitor::callUpdated, this, [this](const LoggedCall& call, bool ringDoorbell) {
        emit callUpdated(call);
        // An update that turns a call silenced stops any announcement still running from its
        // completion.
        if (call.silenced())
            m_announcer.stop();
        else
            m_announcer.updateCall(call, ringDoorbell);
    });
    connect(&m_monitor, &LineMonitor::callOver, this, &CallerIdService::callOver);
    // A storage failure both changes the status line and raises a warning box that carries the
    // details.
    connect(&m_store, &CallStore::storeFailed, this, [this](const QString& text) {
        emit statusChanged(QStringLiteral("Calls are not being saved: see the message."));
        emit message(text, Notice::Warning);
    });
    connect(&m_store, &CallStore::storeRecovered, this, [this] {
        emit statusChanged(QStringLiteral("The call database accepts calls again; all saved."));
    });
    connect(&m_store, &CallStore::closed, this, &CallerIdService::ended);
}

CallerIdService::~CallerIdService() = default;

bool CallerIdService::load(bool atLogin, QString* error)
{
    m_options = MonitorSettings::load(m_settings, m_ports);
    m_monitor.setPort(m_options.commPort, m_ports.devicePath(m_options.commPort));
    passOptionsToMonitor();
    m_store.setFormatting(m_options.formatNumbers);
    m_store.setRegion(m_options.region, error);
    if (!m_store.openCallDatabase(m_paths.dataFile(QStringLiteral("callerid.mdb")), error))
        return false;
    // m_loaded is set only once the database has opened, so end() does nothing after a failed
    // load().
    m_loaded = true;
    if (!m_paths.notice().isEmpty())
        emit message(m_paths.notice(), Notice::Information);
    // A box, not the status line, which the next status text replaces: it names a setting to mend.
    if (!m_options.settingsProblem.isEmpty())
        emit message(m_options.settingsProblem, Notice::Warning);
    if (m_options.serveNcid)
        serveNcid();
    m_announcer.welcome();
    if (m_options.startMonitoring || atLogin)
        QTimer::singleShot(0, &m_monitor, &LineMonitor::startStopMonitoring);
    return true;
}

void CallerIdService::serveNcid()
{
    // The server gets a function over the store rather than a list of calls, so it can read the
    // recent calls when it needs them.
    auto server = std::make_unique<NcidServer>(
        m_devices.clock, [this] { return m_store.recentCalls(NcidServer::kCallLogLength); });
    QString error;
    if (!server->listen(m_options.serveNcidAddress, m_options.serveNcidPort, m_options.serveNcidAllow,
                        &error)) {
        emit statusChanged(error
                           + QStringLiteral(" Other screens get no calls; see ServeNCID in the settings."));
        // On failure the server object is destroyed here and nothing is connected to it.
        return;
    }
    server->setMaxClients(m_options.serveNcidMaxClients);
    connect(server.get(), &NcidServer::clientTurnedAway, this,
            [](const QString& why) { qWarning("%s", qPrintable(why)); });
    connect(server.get(), &NcidServer::acceptingPaused, this, &CallerIdService::statusChanged);
    // NCID clients get each call from callSettled(), not callCompleted(), so a call reaches them
    // once, in its final form. The end of a call is sent to them as a ring count of 0.
    connect(&m_monitor, &LineMonitor::callSettled, server.get(), &NcidServer::announceCall);
    connect(&m_monitor, &LineMonitor::rang, server.get(), &NcidServer::announceRing);
    connect(&m_monitor, &LineMonitor::callOver, server.get(),
            [server = server.get()] { server->announceRing(0); });
    m_monitor.setOwnNcidPort(server->port());
    // The server is kept here; the connections above end when end() destroys it, because it is
    // their receiver or context object.
    m_ncidServer = std::move(server);
}

void CallerIdService::end(bool saveOptions)
{
    if (!m_loaded)
        return;
    m_loaded = false;
    // The port closes first, so no call comes in while the rest shuts down, and the database
    // closes after the NCID server that reads recent calls from it is gone.
    m_monitor.closePort();
    if (saveOptions)
        m_options.saveOptions(m_settings);
    // The settings are synced whether or not the options were saved.
    m_settings.sync();
    m_ncidServer.reset();
    m_announcer.stop();
    m_store.closeCallDatabase();
}

void CallerIdService::passOptionsToMonitor()
{
    // Each setting goes to its owner: the name-list choice to the call tracker and allowPhoneList
    // to the block list, before the block list is handed to the monitor.
    m_monitor.calls().setUseNameList(m_options.useNameList);
    m_monitor.setInitCallerID(m_options.initCallerID);
    m_monitor.setNcidServer(m_options.ncidHost, m_options.ncidPort);
    m_blockList.setAllowPhoneList(m_options.allowPhoneList);
    m_monitor.setBlocking(&m_blockList, m_options.blockAction, m_options.hangUpCommands);
}

void CallerIdService::setUseNameList(bool on)
{
    m_options.useNameList = on;
    m_monitor.calls().setUseNameList(on);
}

SetupChoice CallerIdService::currentSetup() const
{
    return SetupChoice{ModemList::Choice{m_options.commPort, m_options.initCallerID},
                       QString(),
                       MonitorSettings::sourceText(m_options.ncidHost, m_options.ncidPort),
                       m_options.region,
                       m_options.useNameList,
                       m_autostart.isOn()};
}

DetectedModems CallerIdService::detectModems() const
{
    QStringList regFiles{m_paths.appFile(QStringLiteral("modems.reg")),
                         QDir(configFolder(m_settings)).filePath(QStringLiteral("modems.reg"))};
    regFiles.removeDuplicates();
    return ModemDetection::detect(scanSerialDevices(m_devices.machineRoot), m_ports, regFiles);
}

bool CallerIdService::applySetup(const SetupChoice& choice, QString* error)
{
    // The choice is built on a copy, so m_options stays untouched until every step has succeeded.
    MonitorSettings chosen = m_options;
    if (!MonitorSettings::readSource(choice.source, &chosen.ncidHost, &chosen.ncidPort)) {
        *error =
            QStringLiteral("\"%1\" is not a source of calls Nimbrel knows.\nLeave it empty for the modem, or "
                           "name an NCID server as ncid://host:3333; nothing was changed.")
                .arg(choice.source);
        return false;
    }
    if (!PhoneNumbers::isRegion(choice.region)) {
        *error = QStringLiteral("\"%1\" is not a country whose numbers Nimbrel knows.\nChoose the region "
                                "from the list; nothing was changed.")
                     .arg(choice.region);
        return false;
    }
    chosen.region = choice.region;
    chosen.useNameList = choice.useNameList;
    const int oldPort = m_monitor.port();
    const QString oldDevice = m_monitor.devicePath();
    if (choice.modem) {
        // A modem choice without a port gets 0, which the range check below refuses.
        chosen.commPort = choice.modem->port.value_or(0);
        chosen.initCallerID = choice.modem->command;
        if (chosen.commPort < PortTable::kFirstPort || chosen.commPort > PortTable::kLastPort) {
            *error =
                QStringLiteral("Port %1 is not one of Nimbrel's ports, 1 to %2.\nChoose the modem's port "
                               "again; nothing was changed.")
                    .arg(chosen.commPort)
                    .arg(PortTable::kLastPort);
            return false;
        }
        const QString device =
            choice.lentDevice.isEmpty() ? m_ports.devicePath(chosen.commPort) : choice.lentDevice;
        // Switching the port is the first change actually made; a later failure switches back to
        // the old port and device.
        if (!m_monitor.switchPort(chosen.commPort, device, error)) {
            error->append(QStringLiteral("\nNothing was changed."));
            return false;
        }
    }
    const bool wasAtLogin = m_autostart.isOn();
    QString ignored;
    // The phone list is keyed for the new region at once, and back for the old one if the rest fails.
    if (!m_store.setRegion(chosen.region, error)
        || (choice.startAtLogin != wasAtLogin && !m_autostart.setOn(choice.startAtLogin, error))
        || !chosen.saveSetup(m_settings, choice.lentDevice, error)) {
        // All three are put back even when only a later step failed, because undoing a step that
        // never ran only sets what was already set. Errors from the rollback go to ignored, so
        // *error keeps the first failure.
        m_store.setRegion(m_options.region, &ignored);
        m_autostart.setOn(wasAtLogin, &ignored);
        m_monitor.switchPort(oldPort, oldDevice, &ignored);
        return false;
    }
    m_options = chosen;
    passOptionsToMonitor();
    // A lent device path is remembered for its port only after the whole setup has succeeded.
    if (!choice.lentDevice.isEmpty())
        m_ports.setDevicePath(chosen.commPort, choice.lentDevice);
    return true;
}
