/*
 * Creates and shows the main window's modeless tool windows on demand, at most one live window of
 * each kind. Each window is held in a QPointer, so one deleted elsewhere reads as null. Each open*
 * method hands the shared open template a factory that builds the window from the service, devices
 * and settings and runs its Form_Load.
 */
#include "MainDialogs.h"

#include "CallerIdService.h"
#include "TrayIcon.h"
#include "WindowPosition.h"

#include <QSettings>

MainDialogs::MainDialogs(QWidget* owner, SkinStore& skins, CallerIdService& core,
                         const MonitorDevices& devices, QSettings& settings)
    : m_owner(owner)
    , m_skins(skins)
    , m_core(core)
    , m_devices(devices)
    , m_settings(settings)
{
}

MainDialogs::~MainDialogs()
{
    // The database windows go first, through the same routine the owner can call earlier. Deleting
    // a null QPointer does nothing.
    closeDatabaseWindows();
    delete m_commSetup;
    delete m_about;
}

void MainDialogs::closeDatabaseWindows()
{
    delete m_usersList;
    delete m_report;
    delete m_blockList;
}

template <typename Window, typename Make> void MainDialogs::open(QPointer<Window>& window, Make make)
{
    // A hidden window is deleted and rebuilt rather than shown again, so it loads fresh data. A
    // visible one is only shown again. Placement happens only when a window is made, so a window
    // the user moved keeps its place.
    if (!window || window->isHidden()) {
        delete window;
        window = make();
        WindowPosition::placeOver(window, m_owner);
    }
    ShowForm(window);
}

void MainDialogs::openPhoneList()
{
    // The editor reads the unknown number only when it loads.
    open(m_usersList, [this] {
        auto* list = new frmUsersList(m_skins, m_core.announcer().speech(), m_core.phoneList());
        list->Form_Load(m_core.unknownNumber());
        return list;
    });
}

void MainDialogs::openReport()
{
    open(m_report, [this] {
        auto* report = new frmReport(m_skins, m_core.store(), m_devices.viewer, m_devices.clock,
                                     m_core.paths().dataFile(QStringLiteral("CallLog.txt")));
        report->Form_Load();
        return report;
    });
}

void MainDialogs::openCommSetup()
{
    open(m_commSetup, [this] {
        auto* setup = new CommSetup(m_skins, m_core);
        setup->Form_Load();
        return setup;
    });
}

void MainDialogs::openBlockList()
{
    open(m_blockList, [this] {
        auto* list = new frmBlockList(m_skins, m_core.blockList());
        list->Form_Load();
        return list;
    });
}

void MainDialogs::openAbout()
{
    open(m_about, [this] {
        auto* about = new frmAbout(m_skins, m_devices.help,
                                   {m_core.paths().appPath(), m_core.store().path(), m_settings.fileName()});
        about->Form_Load();
        return about;
    });
}
