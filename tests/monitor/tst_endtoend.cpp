/*
 * Drives the whole program through scripted modem sessions and checks the call rows it stores.
 * Each scenario file lists its expected rows on "# expect: " lines, and a program is loaded,
 * started, fed the parsed script and compared with those rows numbered from 1. A second test holds
 * the database locked while calls arrive, checks that they are still shown and that the user is
 * told, then frees it and checks that the rows are written. It then locks again and checks that
 * ending twice emits one end naming an unsaved file.
 */
#include "ScenarioPlayer.h"
#include "TestCore.h"
#include "TestSupport.h"

class tst_EndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void callsFromTheModemBecomeRows_data()
    {
        // Each shipped scenario, one per dialect and line form, names the rows it must give.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("rows");
        const QDir folder(QStringLiteral(NIMBREL_SCENARIOS_DIR));
        // One data row per *.txt file, named after the file.
        for (const QString& name : folder.entryList({"*.txt"})) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString script = QString::fromUtf8(file.readAll());
            QStringList rows;
            for (const QString& line : script.split('\n')) {
                // mid(10) skips the ten characters of "# expect: "; "no call" lines add no row but
                // still count as the marker checked below.
                if (line.startsWith("# expect: ") && line != "# expect: no call")
                    rows << line.mid(10);
            }
            QVERIFY2(script.contains("# expect: "), qPrintable(name));
            QTest::newRow(qPrintable(name)) << script << rows;
        }
    }

    void callsFromTheModemBecomeRows()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, rows);
        TestCore program;
        program.load();
        program.startMonitoring();
        QString error;
        const QList<ScenarioPlayer::Step> steps = ScenarioPlayer::parse(script, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        program.playScenario(steps);
        QStringList expected;
        for (int i = 0; i < rows.size(); ++i)
            expected << QString::number(i + 1) + "|" + rows.at(i);
        QCOMPARE(program.calls(), expected);
    }

    // A locked database loses no call: the calls are shown, held and written once it is free again. An end
    // asked for twice (a logout) while the last call waits for it does not start the wait over.
    void databaseFailureWhileLoggingLosesNoCall()
    {
        TestCore program;
        program.load();
        program.startMonitoring();
        program.told.clear();
        QSignalSpy shown(&program.core(), &CallerIdService::callCompleted);
        // Held in an optional so the lock can be released with reset() and taken again with
        // emplace().
        std::optional<TestSupport::DatabaseLock> lock(std::in_place, program.databasePath());
        program.play("RING\nNMBR=111\nRING\nwait\nRING\nNMBR=222\nNAME=LATE NAME");
        QCOMPARE(shown.size(), 2);
        QCOMPARE(program.told.size(), 2);
        QCOMPARE(program.told.first(), "Calls are not being saved: see the message.");
        QVERIFY2(program.told.last().contains(program.databasePath()), qPrintable(program.told.last()));
        lock.reset();
        program.clock.advance(3000);
        QCOMPARE(program.calls(), QStringList({"1|111|Unknown Caller", "2|222|LATE NAME"}));
        QCOMPARE(program.told.last(), "The call database accepts calls again; all saved.");

        lock.emplace(program.databasePath());
        program.play("wait\nRING\nNMBR=333");
        QSignalSpy ended(&program.core(), &CallerIdService::ended);
        program.core().end(true);
        // The second end(true) comes kClosingBoundMs − 1000 ms after the first, and the clock then
        // reaches exactly kClosingBoundMs, so a single ended shows the wait was not restarted.
        program.clock.advance(CallStore::kClosingBoundMs - 1000);
        program.core().end(true);
        program.clock.advance(1000);
        QCOMPARE(ended.size(), 1);
        QVERIFY2(ended.first().first().toString().contains(".unsaved"),
                 qPrintable(ended.first().first().toString()));
    }
};

QTEST_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
