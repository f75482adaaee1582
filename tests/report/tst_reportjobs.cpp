#include "CallSchema.h"
#include "PhoneList.h"
#include "ReportJobs.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QSqlQuery>

#include <cstdio>

namespace
{

// Calls as "yyyy-MM-dd HH:mm:ss|number|name", and "|mark" for a blocked call, in this order.
void addCalls(TestDatabase& db, const QStringList& calls)
{
    QStringList rows;
    for (const QString& call : calls)
        rows << "0|" + call;
    TestSupport::insertRows(db.store.connectionName(), "PhoneCalls", rows);
}

// `count` calls at the same moment, numbered from 1.
void addManyCalls(TestDatabase& db, int count, const QString& stored)
{
    QVERIFY(
        QSqlQuery(db.store.database())
            .exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO PhoneCalls (id, datetime, number, name) SELECT i, '%2', i, 'x' FROM n")
                      .arg(count)
                      .arg(stored)));
}

CallRange range(const QString& start, const QString& end)
{
    return {QDateTime::fromString(start, CallSchema::kDateTimeFormat),
            QDateTime::fromString(end, CallSchema::kDateTimeFormat)};
}

// Runs a job's slices to the end: "ok: MESSAGE" or "failed: MESSAGE".
QString finish(CallsJob& job)
{
    QSignalSpy finished(&job, &CallsJob::finished);
    if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, 20000))
        return "not finished";
    return (finished.first().at(0).toBool() ? "ok: " : "failed: ") + finished.first().at(1).toString();
}

} // namespace

class tst_ReportJobs : public QObject
{
    Q_OBJECT
private slots:
    void reportOfManySlicesHasEachCallOnce()
    {
        TestDatabase db;
        const int count = CallsJob::kRowsPerSlice + 2;
        addManyCalls(db, count, "2026-03-10 12:00:00");
        // After them, in order of time: a time that is no time, as another program may write it, reported as
        // it is stored; then the last call.
        addCalls(db, {"2026-03-10 13:00:00|last|x", "2026-03-10 12:61:00|7|Odd"});
        QTemporaryDir dir;
        ReportWriter writer(db.store.database(), dir.filePath("CallLog.txt"),
                            range("2026-03-10 00:00:00", "2026-03-10 23:59:59"));
        bool any = false;
        QString error;
        QVERIFY(writer.start(&any, &error));
        QCOMPARE(finish(writer),
                 QString("ok: %1 calls written to %2.").arg(count + 2).arg(dir.filePath("CallLog.txt")));
        const QList<QByteArray> lines = TestSupport::fileBytes(dir.filePath("CallLog.txt")).split('\n');
        QCOMPARE(lines.size(), count + 3); // and the empty text after the last line end
        QVERIFY(lines.at(CallsJob::kRowsPerSlice - 1)
                    .startsWith(QByteArray::number(CallsJob::kRowsPerSlice) + " ,"));
        QVERIFY(lines.at(CallsJob::kRowsPerSlice)
                    .startsWith(QByteArray::number(CallsJob::kRowsPerSlice + 1) + " ,"));
        QCOMPARE(lines.at(count), QByteArray("7 , Odd , 2026-03-10 12:61:00\r"));
        QVERIFY(lines.at(count + 1).startsWith("last ,"));

        // A blocked call is reported, or left out when asked.
        addCalls(db, {"2026-03-10 14:00:00|9005550100|V2 CORP|HangUp"});
        for (const bool leaveOut : {false, true}) {
            ReportWriter again(db.store.database(), dir.filePath("CallLog.txt"),
                               range("2026-03-10 14:00:00", "2026-03-10 23:59:59"), leaveOut);
            QVERIFY(again.start(&any, &error));
            QVERIFY(finish(again).startsWith(leaveOut ? "ok: 0 calls" : "ok: 1 call "));
        }
    }

    // A report that cannot be written leaves what was there as it was: the earlier report when the table
    // goes mid-way, the file a link points to when the report's name is a link (refused at once).
    void aFailedReportLeavesWhatWasThere_data()
    {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("the table gone mid-way") << false;
        QTest::newRow("a link") << true;
    }

    void aFailedReportLeavesWhatWasThere()
    {
        QFETCH(bool, throughALink);
        TestDatabase db;
        addCalls(db, {"2026-03-10 12:00:00|1|A"});
        QTemporaryDir dir;
        const QString report = dir.filePath("CallLog.txt"), target = dir.filePath("precious.txt");
        TestSupport::writeFile(throughALink ? target : report, "kept\r\n");
        if (throughALink)
            QVERIFY(QFile::link(target, report));
        ReportWriter writer(db.store.database(), report, range("2026-03-10 00:00:00", "2026-03-10 23:59:59"));
        bool any = false;
        QString error;
        QCOMPARE(writer.start(&any, &error), !throughALink);
        if (!throughALink) {
            QVERIFY(QSqlQuery(db.store.database()).exec("DROP TABLE PhoneCalls"));
            error = finish(writer);
        }
        const QString said = "Cannot write the report " + report
                             + (throughALink ? ": it is a symbolic link to " + target : "");
        QVERIFY2(error.contains(said) && (throughALink || error.startsWith("failed: ")), qPrintable(error));
        QCOMPARE(TestSupport::fileBytes(throughALink ? target : report), QByteArray("kept\r\n"));
    }

    void clearingRollsBackOnlyItsOwnDeletions()
    {
        TestDatabase db;
        db.addPhoneListEntries({"Ann|111|1"});
        addManyCalls(db, CallsJob::kRowsPerSlice * 2, "2026-03-10 12:00:00");
        {
            CallsClearer clearer(db.store, range("2026-03-10 00:00:00", "2026-03-10 23:59:59"));
            QString error;
            QVERIFY(clearer.start(&error));
            QTRY_VERIFY(clearer.done() > 0);
            // Meanwhile a call comes in, and the phone list is edited.
            QCOMPARE(db.store.logCall("5551234", QString()).name, QStringLiteral("Unknown Caller"));
            QVERIFY(!PhoneList(db.store).AddPhoneListEntry("Bob", "222", false, &error));
            QVERIFY2(error.contains("calls are being deleted"), qPrintable(error));
        } // the window closed mid-way: the deletion is rolled back
        QCOMPARE(db.store.unsavedCount(), 0);
        QCOMPARE(TestSupport::readRows(db.path(), "SELECT count(*) FROM PhoneCalls"),
                 QStringList{QString::number(CallsJob::kRowsPerSlice * 2 + 1)});
        QCOMPARE(TestSupport::readRows(db.path(), "SELECT Name FROM UsersList"), QStringList{"Ann"});
    }

    void clearingThatFailsDeletesNothing_data()
    {
        QTest::addColumn<bool>("replaced"); // else another program holds the database
        QTest::addColumn<QString>("reason");
        QTest::newRow("a locked database") << false << "No call was deleted";
        QTest::newRow("the file replaced by another") << true << "not a database Nimbrel can read";
    }

    void clearingThatFailsDeletesNothing()
    {
        QFETCH(bool, replaced);
        QFETCH(QString, reason);
        TestDatabase db;
        addCalls(db, {"2026-03-10 12:00:00|1|A", "2026-03-10 13:00:00|2|B"});
        std::optional<TestSupport::DatabaseLock> lock;
        if (replaced) {
            TestSupport::writeFile(db.path() + ".other", "hello\n");
            QVERIFY(::rename(qPrintable(db.path() + ".other"), qPrintable(db.path())) == 0);
        } else {
            lock.emplace(db.path());
        }
        CallsClearer clearer(db.store, range("2026-03-10 00:00:00", "2026-03-10 23:59:59"));
        QString error;
        const QString result = clearer.start(&error) ? finish(clearer) : "failed: " + error;
        lock.reset();
        QVERIFY2(result.startsWith("failed: ") && result.contains(reason), qPrintable(result));
        QSqlQuery count(db.store.database()); // the calls as Nimbrel has them
        QVERIFY(count.exec("SELECT count(*) FROM PhoneCalls") && count.next());
        QCOMPARE(count.value(0).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_ReportJobs)
#include "tst_reportjobs.moc"
