#pragma once

#include "CommSetup.h"
#include "frmAbout.h"
#include "frmBlockList.h"
#include "frmReport.h"
#include "frmUsersList.h"

#include <QPointer>

class CallerIdService;
class QSettings;
class SkinStore;
struct MonitorDevices;

// The windows the main window's buttons open, modeless: while one is open its button shows it again as
// it stands; once closed it is made anew, so Setup finds a modem plugged in meanwhile.
class MainDialogs
{
public:
    // Each opens over owner.
    MainDialogs(QWidget* owner, SkinStore& skins, CallerIdService& core, const MonitorDevices& devices,
                QSettings& settings);
    // They borrow the main window's pictures and the database, so they go before either.
    ~MainDialogs();

    void openPhoneList();
    void openReport();
    void openCommSetup();
    void openAbout();
    void openBlockList();
    // The windows that use the database connection, before it closes.
    void closeDatabaseWindows();

    frmUsersList* usersList() const { return m_usersList; }
    frmReport* report() const { return m_report; }
    CommSetup* commSetup() const { return m_commSetup; }
    frmAbout* about() const { return m_about; }
    frmBlockList* blockList() const { return m_blockList; }

private:
    template <typename Window, typename Make> void open(QPointer<Window>& window, Make make);

    QWidget* m_owner;
    SkinStore& m_skins;
    CallerIdService& m_core;
    const MonitorDevices& m_devices;
    QSettings& m_settings;
    QPointer<frmUsersList> m_usersList;
    QPointer<frmReport> m_report;
    QPointer<CommSetup> m_commSetup;
    QPointer<frmAbout> m_about;
    QPointer<frmBlockList> m_blockList;
};
