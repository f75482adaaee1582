/*
 * Builds the caller-ID core without windows inside a temporary folder, wired to fake speech, sound
 * and viewers, a fake clock and a simulated modem on a pseudo-terminal. The constructor starts the
 * modem and writes settings that point port 1 at it, so extra settings must be stored before
 * load() reads them. After load(), startMonitoring() and play() or playScenario() feed modem lines
 * across the terminal and move simulated time, waiting for the line to go quiet so the core has
 * read each line before time passes. Everything the core reports lands in told and critical
 * through listen().
 */
#include "TestCore.h"

// The profile text goes to ModemProfile::fromText with no error output, so unknown profile items
// are skipped without notice.
TestCore::TestCore(const QString& profile)
    : modem(ModemProfile::fromText(profile, nullptr))
    , settings(dir.filePath(QStringLiteral("config/Nimbrel/Nimbrel.conf")), QSettings::IniFormat)
{
    QString error;
    // Nothing in a test can work without the terminal, so a failed start ends the whole test
    // process.
    if (!modem.start(&error))
        qFatal("%s", qPrintable(error));
    // Numbers read as in the US, whatever the machine's locale.
    store(QStringLiteral("Properties/CommPort=1;Properties/Region=US;Ports/COM1=") + modem.devicePath());
}

void TestCore::store(const QString& entries)
{
    // Each entry splits at its first '=' only; "Ports/COM1=/dev/pts/3" stores key "Ports/COM1"
    // with value "/dev/pts/3", and a value may itself contain '='. Empty entries between
    // semicolons are skipped.
    for (const QString& entry : entries.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        settings.setValue(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
}

MonitorDevices TestCore::devices()
{
    // The same FakeViewer serves as both text and help viewer. Each speech engine the core asks
    // for is counted, and all of them log into the one spoken list.
    return MonitorDevices{clock,
                          sound,
                          viewer,
                          viewer,
                          [this](const QString&) {
                              ++speechEnginesMade;
                              return std::make_unique<FakeSpeech>(spoken);
                          },
                          dir.path()};
}

void TestCore::load()
{
    m_ownCore = std::make_unique<CallerIdService>(devices(), AppPaths(dir.path(), dir.path()), settings);
    m_core = m_ownCore.get();
    // Connecting before load() means messages and status texts sent while loading are collected
    // too.
    listen();
    QString error;
    QVERIFY2(m_core->load(false, &error), qPrintable(error));
}

void TestCore::listen()
{
    QObject::connect(m_core, &CallerIdService::statusChanged, m_core,
                     [this](const QString& text) { told << text; });
    QObject::connect(m_core, &CallerIdService::message, m_core,
                     [this](const QString& text, CallerIdService::Notice notice) {
                         told << text;
                         if (notice == CallerIdService::Notice::Critical)
                             critical << text;
                     });
}

void TestCore::startMonitoring()
{
    m_core->startStopMonitoring();
    // Monitoring may begin only after the modem has answered, so simulated time jumps from timer
    // to timer until it starts, within runUntil's default budget.
    QVERIFY(TestSupport::runUntil(clock, modem, [this] { return m_core->isMonitoring(); }));
}

void TestCore::play(const QByteArray& lines)
{
    QList<ScenarioPlayer::Step> steps;
    // "wait" alone gives 9000 ms and "wait 250" gives mid(5) = "250", so 250 ms. Any other piece,
    // including the empty one after a final newline, is sent as a line.
    for (const QByteArray& line : lines.split('\n'))
        steps << (line.startsWith("wait") ? ScenarioPlayer::Step{ScenarioPlayer::Step::Wait,
                                                                 {},
                                                                 line.size() > 5 ? line.mid(5).toInt() : 9000}
                                          : ScenarioPlayer::Step{ScenarioPlayer::Step::Line, line, 0});
    playScenario(steps);
}

void TestCore::playScenario(const QList<ScenarioPlayer::Step>& steps)
{
    for (const ScenarioPlayer::Step& step : steps) {
        switch (step.kind) {
        case ScenarioPlayer::Step::Line:
            modem.sendLine(step.bytes);
            break;
        case ScenarioPlayer::Step::Raw:
            modem.sendRaw(step.bytes);
            break;
        case ScenarioPlayer::Step::Wait:
            TestSupport::waitForQuietLine(modem); // the lines before it are read before time passes
            // The simulator learns of the pause too, so a pause longer than its ring cycle ends a
            // cut-off call.
            clock.advance(step.waitMs);
            modem.timePasses(step.waitMs);
            break;
        case ScenarioPlayer::Step::Unplug:
            TestSupport::waitForQuietLine(modem);
            modem.unplug();
            break;
        }
    }
    // The last lines are read by the core before the caller checks its results.
    TestSupport::waitForQuietLine(modem);
}

void TestCore::addEntries(const QStringList& rows)
{
    // Rows here carry their own id as the first field.
    TestSupport::insertRows(m_core->store().connectionName(), QStringLiteral("UsersList"), rows);
    QString error;
    QVERIFY2(m_core->store().keyPhoneList(&error), qPrintable(error)); // as the next start keys them
}

QStringList TestCore::calls() const
{
    // readRows opens a separate connection, so only what the core has written to the file shows.
    return TestSupport::readRows(databasePath(), TestSupport::kCallRows);
}
