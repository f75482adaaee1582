/*
 * Tests that LineMonitor initialises a simulated modem through a sequence of caller ID commands,
 * reports failure, and stops and later resumes when the modem's device disappears and returns. Rig
 * connects a ModemSimulator to a LineMonitor that uses a test database and clock. It records each
 * command the modem receives with its millisecond offset on that clock, and each message the
 * monitor emits. The tests move time forward through TestSupport::runUntil on the database clock,
 * so the two-second pauses they check are clock time, not wall time.
 */
#include "LineMonitor.h"
#include "ModemSimulator.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QRegularExpression>

namespace
{

// A line monitor on a simulated modem.
struct Rig {
    // The simulator must be running before the monitor can be pointed at its device path; a failed
    // start ends the whole test run through qFatal.
    explicit Rig(const ModemProfile& profile)
        : modem(profile)
    {
        QString error;
        if (!modem.start(&error))
            qFatal("%s", qPrintable(error));
        control.setPort(1, modem.devicePath());
        QObject::connect(&modem, &ModemSimulator::commandReceived, [this](const QString& command) {
            // Offsets come from the database clock, so "@2000" means the monitor waited 2000 ms on
            // that clock before sending.
            commands << QStringLiteral("%1@%2").arg(command).arg(elapsedMs());
        });
        QObject::connect(
            &control, &LineMonitor::message, [this](const QString& text, LineMonitor::MessageKind kind) {
                // Critical messages carry a "critical: " prefix, so the expected messages in
                // initialisation, which have none, only match non-critical ones.
                messages << (kind == LineMonitor::MessageKind::Critical ? "critical: " : "") + text;
            });
    }
    qint64 elapsedMs() const { return started.msecsTo(db.clock.now()); }
    // Turns monitoring on and runs the clock and modem until the monitor leaves its starting
    // state; returns what runUntil returns, which every caller requires to be true.
    bool startAndSettle()
    {
        control.startStopMonitoring();
        return TestSupport::runUntil(db.clock, modem, [this] { return !control.isStarting(); });
    }

    TestDatabase db;
    // Declared after db so that db.clock exists when this is initialised; members are built in
    // declaration order.
    const QDateTime started = db.clock.now();
    ModemSimulator modem;
    // Built from db.store and db.clock, so it depends on db being declared earlier.
    LineMonitor control{db.store, db.clock};
    QStringList commands;
    QStringList messages;
};

// The modem's profile; the InitCallerID stored; the commands sent, each "COMMAND@ms" after the start; the
// message, empty when monitoring with the port open.
using Initialisation = std::tuple<QString, QString, QString, QString>;

} // namespace

class tst_LineMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initialisation_data()
    {
        QTest::addColumn<Initialisation>("row");
        const auto row = [](const char* name, const char* profile, const char* initCallerID,
                            const char* commands, const char* message) {
            QTest::newRow(name) << Initialisation{profile, initCallerID, commands, message};
        };
        const char* const notEnabled = "Port 1: Modem not Caller ID enabled";
        row("first command accepted after the two-second pause", "accept=AT#CID=1", "", "ATZ@0 AT#CID=1@2000",
            "");
        // The later commands share the first command's offset, so only the wait after ATZ passes
        // clock time; refused commands are followed at once by the next one.
        row("third command accepted: the fourth and fifth are not sent", "accept=AT%CCID=1", "",
            "ATZ@0 AT#CID=1@2000 AT+VCID=1@2000 AT%CCID=1@2000", "");
        row("all five refused", "accept-none", "",
            "ATZ@0 AT#CID=1@2000 AT+VCID=1@2000 AT%CCID=1@2000 AT#CC1@2000 AT*ID1@2000", notEnabled);
        // A stored InitCallerID replaces the built-in list: when it is refused, no other command
        // is tried.
        row("stored command refused: the list is not tried", "accept=AT#CID=1", "AT#CID=2",
            "ATZ@0 AT#CID=2@2000", notEnabled);
        row("ERROR to ATZ is not responding", "reset-error", "", "ATZ@0", "Port 1 not responding");
        row("silence is not responding after two seconds", "silent", "", "ATZ@0", "Port 1 not responding");
        row("echo on", "echo,accept=AT#CID=1", "", "ATZ@0 AT#CID=1@2000", "");
        row("lines ending in CR alone", "cr,accept=AT+VCID=1", "", "ATZ@0 AT#CID=1@2000 AT+VCID=1@2000", "");
    }

    void initialisation()
    {
        QFETCH(Initialisation, row);
        const auto& [profile, initCallerID, commands, message] = row;
        Rig rig(ModemProfile::fromText(profile, nullptr));
        rig.control.setInitCallerID(initCallerID);
        QSignalSpy starting(&rig.control, &LineMonitor::startingChanged);
        QVERIFY(rig.startAndSettle());
        // Exactly one true followed by one false, even on rows that fail.
        QCOMPARE(starting, (QList<QVariantList>{{true}, {false}})); // the wait cursor comes and goes
        QCOMPARE(rig.commands.join(' '), commands);
        // The pattern removes everything from the first newline on, so only the first line of each
        // message is compared.
        QCOMPARE(rig.messages.replaceInStrings(
                     QRegularExpression("\n.*", QRegularExpression::DotMatchesEverythingOption), ""),
                 message.isEmpty() ? QStringList() : QStringList{message});
        // Monitoring and an open port are both expected exactly when no message was emitted.
        QCOMPARE(rig.control.isMonitoring(), message.isEmpty());
        QCOMPARE(rig.control.isPortOpen(), message.isEmpty());
    }

    void unpluggedModemStopsMonitoring_data()
    {
        QTest::addColumn<bool>("stoppedFirst"); // the user pressed Stop before the modem went
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("pulled out and left out") << false << false;
        QTest::newRow("plugged back in: monitoring resumes") << false << true;
        QTest::newRow("a Stop by the user is never undone") << true << true;
    }

    void unpluggedModemStopsMonitoring()
    {
        QFETCH(bool, stoppedFirst);
        QFETCH(bool, comesBack);
        Rig rig(ModemProfile::fromText("accept=AT#CID=1", nullptr));
        // The port is named by a stable link, as /dev/serial/by-id names a USB modem whatever its ttyACM
        // number.
        QTemporaryDir byId;
        const QString link = byId.filePath("usb-Modem-if00");
        QVERIFY(QFile::link(rig.modem.devicePath(), link));
        rig.control.setPort(1, link);
        QVERIFY(rig.startAndSettle());
        // Created after settling, so it only sees statuses from the call onwards.
        QSignalSpy status(&rig.control, &LineMonitor::statusChanged);
        rig.modem.sendLine("RING");
        rig.modem.sendLine("NMBR=5551234");
        TestSupport::waitForQuietLine(rig.modem);
        QSignalSpy shownState(&rig.control, &LineMonitor::monitoringChanged); // what the Start button says
        if (stoppedFirst)
            rig.control.startStopMonitoring();
        rig.modem.unplug();
        // QTRY waits in real time with events processed, up to 1000 ms, for the monitor to notice
        // the missing device.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.control.isPortOpen(), 1000);
        QVERIFY(!rig.control.isMonitoring());
        // One false is expected in both cases, including when the user's Stop came before the
        // unplug.
        QCOMPARE(shownState, QList<QVariantList>{{false}});
        rig.db.clock.advance(2000); // the watch on the device path must not report it again
        QCoreApplication::processEvents();
        const QStringList whileAway = TestSupport::spiedTexts(status);
        QCOMPARE(whileAway,
                 QStringList{stoppedFirst ? "Monitoring stopped."
                                          : "The modem on " + link
                                                + " is gone (unplugged or switched off). Monitoring "
                                                  "stopped; it resumes by itself when the modem is back."});
        qint64 returnedAt = 0;
        if (comesBack) {
            QString error;
            QVERIFY2(rig.modem.start(&error), qPrintable(error)); // a new terminal, and the link follows it
            // The link is removed and recreated so that it points at the new terminal's device
            // path.
            QVERIFY(QFile::remove(link) && QFile::link(rig.modem.devicePath(), link));
            // Cleared so the count below covers only the commands of the re-initialisation.
            rig.commands.clear();
            returnedAt = rig.elapsedMs();
            TestSupport::runUntil(
                rig.db.clock, rig.modem, [&] { return rig.control.isMonitoring(); }, 4500);
        }
        const bool resumed = comesBack && !stoppedFirst;
        QCOMPARE(rig.control.isMonitoring(), resumed);
        QCOMPARE(shownState.last().first().toBool(), resumed);
        if (resumed) {
            QCOMPARE(rig.commands.size(), 2);
            // mid(4) skips "ATZ@" to read the offset; with returnedAt 5000, "ATZ@6800" passes and
            // "ATZ@7200" fails.
            QVERIFY2(rig.commands.first().startsWith("ATZ@")
                         && rig.commands.first().mid(4).toInt() <= returnedAt + 2000,
                     qPrintable(rig.commands.join(' '))); // within two seconds of its return
            // The first status after those recorded while the modem was away.
            QCOMPARE(TestSupport::spiedTexts(status).mid(whileAway.size(), 1),
                     QStringList{"The modem on port 1 (" + link + ") is back: monitoring resumes."});
            rig.modem.sendLine("RING");
            rig.modem.sendLine("NMBR=5550000");
            // A second call has to be stored for the resumed monitoring to count as delivering
            // calls.
            TestSupport::runUntil(rig.db.clock, rig.modem, [&] { return rig.db.calls().size() == 2; });
        } else {
            QCOMPARE(TestSupport::spiedTexts(status), whileAway);
        }
        QCOMPARE(rig.db.calls().size(), resumed ? 2 : 1);
        QCOMPARE(rig.db.calls().first(), QStringLiteral("1|5551234|Unknown Caller"));
    }
};

QTEST_GUILESS_MAIN(tst_LineMonitor)
#include "tst_linemonitor.moc"
