#pragma once

#include "CallerIdService.h"
#include "FakeClock.h"
#include "FakeDevices.h"
#include "ModemSimulator.h"
#include "ScenarioPlayer.h"
#include "TestSupport.h"

#include <QSettings>
#include <QStringList>

#include <memory>

// Nimbrel without its windows in a program folder of its own, with fake speech and sound, simulated time
// and its settings pointing port 1 at a simulated modem. What it tells the user is collected.
class TestCore
{
public:
    explicit TestCore(const QString& profile = QStringLiteral("accept=AT#CID=1"));
    virtual ~TestCore() = default;

    // "Properties/Key=value;Window/Key=value": settings as a hand or an earlier run left them.
    void store(const QString& entries);
    MonitorDevices devices();
    virtual void load();
    CallerIdService& core() { return *m_core; }
    void startMonitoring();
    // Modem lines, one per line of text; a line "wait" lets nine seconds pass, "wait MS" so many
    // milliseconds.
    void play(const QByteArray& lines);
    // A simulator script, its waits passing in simulated time.
    void playScenario(const QList<ScenarioPlayer::Step>& steps);
    // Phone-list entries as "id|Name|number|sound".
    void addEntries(const QStringList& rows);

    QString databasePath() const { return dir.filePath(QStringLiteral("callerid.mdb")); }
    // PhoneCalls, as kCallRows reads them.
    QStringList calls() const;

    QTemporaryDir dir;
    FakeClock clock;
    QStringList spoken;
    int speechEnginesMade = 0; // the real engine does not survive a second one in the process
    FakeSound sound;
    FakeViewer viewer; // of reports and of help
    ModemSimulator modem;
    QSettings settings;
    QStringList told;     // messages and status texts, in order
    QStringList critical; // the messages said as failures

protected:
    // Listens to what the core tells the user.
    void listen();

    CallerIdService* m_core = nullptr;

private:
    std::unique_ptr<CallerIdService> m_ownCore;
};
