/*
 * Exercises the call store against real SQLite files in temporary folders. It covers which
 * existing files the store opens or refuses untouched, how it upgrades an earlier schema, how
 * PhoneNumbers keys, shows and places numbers, how callers are looked up, and how DateTimeText
 * follows the locale. A FakeClock drives the store's retries, so tests advance time instead of
 * waiting. Calls a write refuses are held, kept in a side file beside the database and retried; at
 * close they are written or left for the next start, which reads the side file as outside input.
 * Two tests run the separate callstore_writer program, one as another user, one killed mid-write.
 */
#include "CallSchema.h"
#include "CallStore.h"
#include "DateTimeText.h"
#include "FakeClock.h"
#include "SqliteDatabase.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "UnsavedCalls.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using TestSupport::readRows;

namespace
{

// Nimbrel's own database with `calls` calls, and garbage over the last quarter of its pages, where the next
// call goes.
void damageLastPages(const QString& path, int calls)
{
    {
        // The store builds its own schema; the inner block ends it before the file is opened for
        // overwriting.
        FakeClock clock;
        CallStore store(clock);
        QString error;
        QVERIFY(store.openCallDatabase(path, &error));
        // A recursive CTE counts from 1 to `calls` and inserts one row for each number in a single
        // statement, far faster than one logCall per row.
        QVERIFY(
            QSqlQuery(store.database())
                .exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO PhoneCalls (id, datetime, number, name) SELECT i, '2000-01-01 00:00:00', i, 'y' FROM n")
                          .arg(calls)));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The seek goes to a whole 4096-byte page about three quarters of the way in: with 401 pages,
    // 401 * 3 / 4 is 300 in integer division, so the offset is 300 * 4096 and the 101 pages from
    // there to the end are overwritten.
    QVERIFY(file.seek(file.size() / 4096 * 3 / 4 * 4096));
    file.write(QByteArray(file.size() - file.pos(), '\x7f'));
}

// The locale; a time; the text after the locale's short date.
using LocaleTime = std::tuple<QString, QTime, QString>;

// The line's region and a number received; its key, how it is shown, where it belongs and whose it is.
using Number = std::tuple<QString, QString, QString, QString, QString, QString>;

} // namespace

class tst_CallStore : public QObject
{
    Q_OBJECT
private slots:
    void existingFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // the file's bytes, the statements that made it, or "folder"
        QTest::addColumn<QString>("refusal");    // what the message must say, in parts separated by |
        const QByteArray phoneCalls =
            "CREATE TABLE PhoneCalls (id INTEGER, datetime TEXT, number TEXT, name TEXT)";
        QTest::newRow("an Access file from another program")
            << QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4000, 'j')
            << "not a database Nimbrel can read";
        QTest::newRow("a folder") << QByteArray("folder") << "not a file";
        QTest::newRow("a pipe, which would block a read for ever") << QByteArray("fifo") << "not a file";
        QTest::newRow("a damaged SQLite file")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')
            << "left as it is. If it is damaged, restore it from a backup";
        QTest::newRow("a damaged page, which only a write would meet")
            << QByteArray("damaged page") << "it is damaged|.recover | sqlite3";
        QTest::newRow("a missing table is created") << phoneCalls << "";
        QTest::newRow("a table without a field is refused")
            << QByteArray("CREATE TABLE PhoneCalls (id INTEGER, datetime TEXT, number TEXT)")
            << "its table PhoneCalls has no field name";
        QTest::newRow("a view where the table should be is refused, its journal mode kept")
            << QByteArray("CREATE TABLE t (a);CREATE VIEW PhoneCalls AS SELECT a AS id, a AS datetime, a AS "
                          "number, a AS name FROM t")
            << "already a view named PhoneCalls";
        QTest::newRow("another program's database is refused")
            << QByteArray("CREATE TABLE Contacts (id INTEGER, name TEXT)")
            << "neither a PhoneCalls nor a UsersList|Rename or move it, then start Nimbrel again";
    }

    void existingFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        // Setup statements run on a connection of their own, named setup, apart from the one the
        // store opens.
        if (content.startsWith("CREATE")) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery query(db);
                // Each statement is run on its own, as a single exec on this driver takes one
                // statement.
                for (const QByteArray& statement : content.split(';'))
                    QVERIFY(query.exec(QString::fromLatin1(statement)));
                // A row with id 7 lets the end of the test see the store carry on at id 8.
                if (content.startsWith("CREATE TABLE PhoneCalls"))
                    QVERIFY(query.exec("INSERT INTO PhoneCalls (id, number) VALUES (7, '111')"));
            }
            // removeDatabase comes after the block, so no QSqlDatabase or QSqlQuery on the
            // connection is still alive when it is removed.
            QSqlDatabase::removeDatabase("setup");
        } else if (content == "damaged page") {
            // Only 2000 rows, so the file stays small; unlike the larger file of the next test,
            // this one is expected to be refused at open.
            damageLastPages(path, 2000);
        } else if (content == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (content == "fifo") {
            QCOMPARE(::mkfifo(qPrintable(path), 0600), 0);
        } else {
            TestSupport::writeFile(path, content);
        }
        // A folder or a pipe has no bytes to compare, and reading a pipe would block, so for those
        // rows the content text is compared with itself.
        const auto bytes = [&] { return QFileInfo(path).isFile() ? TestSupport::fileBytes(path) : content; };
        const QByteArray before = bytes();
        FakeClock clock;
        CallStore store(clock);
        QString error;
        QCOMPARE(store.openCallDatabase(path, &error), refusal.isEmpty());
        if (!refusal.isEmpty()) { // a refused file is not touched, its journal mode included
            // Besides the row's own parts, split on |, every refusal must name the file and say it
            // is left as it is.
            for (const QString& part : refusal.split('|') + QStringList{path, "left as it is"})
                QVERIFY2(error.contains(part), qPrintable(error));
            QCOMPARE(bytes(), before);
            return;
        }
        // Every accepted file ends with five indexes, whether the store made its tables or found
        // them.
        QCOMPARE(readRows(path, "SELECT count(*) FROM sqlite_master WHERE type = 'index'"), QStringList{"5"});
        store.logCall("222", QString());
        // The new call takes id 8, after the setup row of id 7, which is kept.
        QCOMPARE(readRows(path, "SELECT id, number FROM PhoneCalls"), QStringList({"7|111", "8|222"}));
    }

    // A file too large to be checked at the start: its damage is said at the first call, with the way to
    // recover, and the call is held.
    void aDamagedPageOfALargeFileIsSaidAtTheFirstWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        // 160000 rows make the file larger than the size checked at open, which the next line
        // confirms.
        damageLastPages(path, 160000);
        QVERIFY(QFileInfo(path).size() > SqliteDatabase::kCheckedAtOpenBytes);
        FakeClock clock;
        CallStore store(clock);
        QSignalSpy failed(&store, &CallStore::storeFailed);
        QString error;
        // Open succeeds, as the damaged pages are not checked; logCall is the first step to meet
        // them.
        QVERIFY2(store.openCallDatabase(path, &error), qPrintable(error));
        store.logCall("5551234", QString());
        QCOMPARE(failed.count(), 1);
        const QString said = failed.first().first().toString();
        QVERIFY2(said.contains("the file is damaged. To keep its calls") && said.contains(path + " .recover"),
                 qPrintable(said));
        // The refused call is held as unsaved instead of dropped.
        QCOMPARE(store.unsavedCount(), 1);
    }

    // A file of an earlier version gains the lookup indexes, and the key of each entry's number, at the
    // first start that can write it.
    void anEarlierDatabaseGainsTheLookupIndex()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        FakeClock clock;
        QString error;
        {
            // A store of the current version writes the file; then three indexes and the numberkey
            // column are removed, so the file has the schema earlier versions made.
            CallStore earlier(clock);
            QVERIFY2(earlier.openCallDatabase(path, &error), qPrintable(error));
            earlier.logCall("111", QString());
            QSqlQuery query(earlier.database());
            // With numberkey dropped, UsersList takes four values, and Ann's number has no key
            // yet.
            for (const char* sql :
                 {"DROP INDEX UsersListNumber", "DROP INDEX UsersListNumberKey",
                  "DROP INDEX UsersListNumberEnd",
                  "ALTER TABLE UsersList DROP COLUMN numberkey", // as versions before made it
                  "INSERT INTO UsersList VALUES (1, 'Ann', '3125550100', 1)"})
                QVERIFY2(query.exec(sql), sql);
            earlier.closeCallDatabase();
        }
        const QString indexes =
            "SELECT name FROM sqlite_master WHERE name LIKE 'UsersListNumber%' ORDER BY name";
        CallStore store(clock);
        // The region is set before the open, so keys filled in by the upgrade follow US rules:
        // 3125550100 becomes +13125550100.
        store.setRegion("US", &error);
        {
            TestSupport::DatabaseLock lock(path); // another program writes just then: tried at the next start
            QVERIFY(!store.openCallDatabase(path, &error));
            QVERIFY2(error.contains("locked") && error.contains("left as it is"), qPrintable(error));
        }
        // Still no indexes: the refused open wrote nothing of the upgrade.
        QCOMPARE(readRows(path, indexes), QStringList());
        QVERIFY2(store.openCallDatabase(path, &error), qPrintable(error));
        QCOMPARE(readRows(path, indexes),
                 QStringList({"UsersListNumber", "UsersListNumberEnd", "UsersListNumberKey"}));
        QCOMPARE(readRows(path, "SELECT id, number FROM PhoneCalls"), QStringList{"1|111"});
        QCOMPARE(readRows(path, "SELECT number, numberkey FROM UsersList"),
                 QStringList{"3125550100|+13125550100"});
        // The lookup goes through the filled key, since 1-312-555-0100 gives the same key as Ann's
        // 3125550100.
        QCOMPARE(store.lookupCaller("1-312-555-0100").value_or(CallerMatch{}).name, "Ann");
    }

    // One phone list, written as people write numbers, against numbers as lines report them.
    void numbersHoweverWritten_data()
    {
        QTest::addColumn<Number>("row");
        const auto row = [](const char* name, const Number& number) { QTest::newRow(name) << number; };
        // Seven spellings of one Chicago number, each expected to give the same key, display,
        // place and caller.
        for (const char* written : {"3125550100", "13125550100", "+13125550100", "312-555-0100",
                                    "(312) 555-0100", "1 312.555.0100", "011 1 312 555 0100"})
            row(written, {"US", written, "+13125550100", "(312) 555-0100", "Chicago, IL", "Ann"});
        row("a British number, national",
            {"GB", "02079460123", "+442079460123", "020 7946 0123", "London", "Bea"});
        row("a British number, international, on an American line",
            {"US", "+442079460123", "+442079460123", "+44 20 7946 0123", "United Kingdom", "Bea"});
        row("a German number", {"DE", "030 12345678", "+493012345678", "030 12345678", "Berlin", "Cai"});
        row("an Australian number, national",
            {"AU", "(02) 9876 5432", "+61298765432", "(02) 9876 5432", "Sydney", "Dan"});
        row("an Australian number, international",
            {"AU", "+61 2 9876 5432", "+61298765432", "(02) 9876 5432", "Sydney", "Dan"});
        // On a US line, 555-0100 has no area code; only Ann's entry ends with 5550100, so she is
        // found.
        row("a local number, one entry ending with it", {"US", "555-0100", "5550100", "555-0100", "", "Ann"});
        // The entries of Eve and Fay both end with 5550199, so the match is ambiguous and no name
        // comes back.
        row("a local number, two entries ending with it: none",
            {"US", "5550199", "5550199", "5550199", "", ""});
        row("too short to be valid", {"US", "321", "321", "321", "", ""});
        row("too long to be valid",
            {"US", "123456789012345678", "123456789012345678", "123456789012345678", "", ""});
        // P is not a number, so its key is empty, and the entry that holds P is still not matched.
        row("a withheld number, though an entry holds the code", {"US", "P", "", "P", "", ""});
        row("out of area", {"US", "O", "", "O", "", ""});
        row("a name in the number field", {"US", "ANN SMITH", "", "ANN SMITH", "", ""});
    }

    void numbersHoweverWritten()
    {
        QFETCH(Number, row);
        const auto& [region, received, key, shown, place, name] = row;
        TestDatabase db;
        db.addPhoneListEntries({"Ann|(312) 555-0100|1", "Bea|+44 20 7946 0123|0", "Cai|+49 30 12345678|0",
                                "Dan|+61 2 9876 5432|0", "Eve|212-555-0199|0", "Fay|718 555 0199|0",
                                "Gus|P|0"});
        QString error;
        QVERIFY2(db.store.setRegion(region, &error), qPrintable(error));
        const PhoneNumbers& numbers = db.store.numbers();
        // All four results are compared as one list, so a failure shows them side by side.
        QCOMPARE(QStringList({numbers.key(received), numbers.display(received), numbers.place(received),
                              db.store.lookupCaller(received).value_or(CallerMatch{}).name}),
                 QStringList({key, shown, place, name}));
        // With formatting off, every row, valid or not, is shown exactly as it came.
        db.store.setFormatting(false);
        QCOMPARE(numbers.display(received), received);
    }

    void dateAndTimeAsTheLocaleWritesThem_data()
    {
        QTest::addColumn<LocaleTime>("row");
        QTest::newRow("24 hours with two digits") << LocaleTime{"de_DE", QTime(9, 5, 7), "09:05:07"};
        QTest::newRow("24 hours, one digit before ten") << LocaleTime{"cs_CZ", QTime(9, 5, 7), "9:05:07"};
        QTest::newRow("no empty brackets where the zone was")
            << LocaleTime{"es_ES", QTime(10, 5, 7), "10:05:07"};
        QTest::newRow("12 hours") << LocaleTime{"en_US", QTime(22, 5, 7), "10:05:07 PM"};
    }

    void dateAndTimeAsTheLocaleWritesThem()
    {
        QFETCH(LocaleTime, row);
        const auto& [locale, time, text] = row;
        // The current default locale is saved so it can be put back.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        const QDate date(2026, 12, 7);
        const QString shown = DateTimeText()(date, time);
        // The locale is put back before the check, because a failing QCOMPARE returns at once and
        // would leave later tests on this locale.
        QLocale::setDefault(previous);
        // The expected text is the locale's own short date, one space, then the row's time, for
        // example 10:05:07 PM for en_US at 22:05:07.
        QCOMPARE(shown, QLocale(locale).toString(date, QLocale::ShortFormat) + " " + text);
    }

    void refusedWritesKeepCallsUntilAccepted_data()
    {
        QTest::addColumn<bool>("diskFull"); // else another program holds the database
        QTest::addColumn<QString>("reason");
        QTest::newRow("a locked database") << false << "locked";
        QTest::newRow("a full disk") << true << "full";
    }

    void refusedWritesKeepCallsUntilAccepted()
    {
        QFETCH(bool, diskFull);
        QFETCH(QString, reason);
        TestDatabase db;
        QSqlQuery pragma(QSqlDatabase::database(db.store.connectionName()));
        // The current page count is read on the store's own connection.
        QVERIFY(pragma.exec("PRAGMA page_count") && pragma.next());
        const int pages = pragma.value(0).toInt();
        std::optional<TestSupport::DatabaseLock> lock;
        if (diskFull)
            QVERIFY(pragma.exec(QString("PRAGMA max_page_count = %1").arg(pages)));
        else
            lock.emplace(db.path());
        QSignalSpy failed(&db.store, &CallStore::storeFailed);
        QSignalSpy recovered(&db.store, &CallStore::storeRecovered);
        // 200 calls for the full disk, because early ones may still fit in free space inside
        // existing pages; under a lock even the first is refused.
        const int calls = diskFull ? 200 : 2;
        const QString name(30, 'x');
        for (int i = 0; i < calls; ++i)
            QCOMPARE(db.store.logCall(QString::number(i), name).name, name); // shown as it came
        // Many refused writes, one message.
        QCOMPARE(failed.count(), 1);
        const QString said = failed.first().first().toString();
        QVERIFY2(said.contains(db.path()) && said.contains(reason), qPrintable(said));
        const int owed = db.store.unsavedCount();
        // Under a full disk some calls may be written before space runs out, so at least one and
        // at most all are held.
        QVERIFY(owed > 0 && owed <= calls);
        db.clock.advance(3000); // tried again, and refused again without a second message
        QCOMPARE(db.store.unsavedCount(), owed);
        QCOMPARE(failed.count(), 1);

        // Once the lock is gone or the page limit is raised, the next retry writes every held
        // call.
        lock.reset();
        QVERIFY(pragma.exec("PRAGMA max_page_count = 100000"));
        db.clock.advance(3000);
        QCOMPARE(db.store.unsavedCount(), 0);
        QCOMPARE(recovered.count(), 1);
        // For 2 calls the row reads 2|1|2|0: ids run from 1 to calls with none missing or doubled,
        // and min(number) is the first call's 0.
        QCOMPARE(readRows(db.path(), "SELECT count(*), min(id), max(id), min(number) FROM PhoneCalls"),
                 QStringList{QString("%1|1|%1|0").arg(calls)});
        db.store.logCall("5551234", QString());
        QCOMPARE(db.store.unsavedCount(), 0); // the next call is written at once again, not held
    }

    void callsOwedAtTheEndAreKept_data()
    {
        QTest::addColumn<int>("lockedForMs"); // after the close begins; -1: until the next start
        QTest::addColumn<QString>("problem");
        // The lock ends 1200 ms into the close, inside the bound, so the close still writes the
        // calls.
        QTest::newRow("written while the close waits") << 1200 << "";
        // -1 holds the lock past kClosingBoundMs, so the close gives up and leaves the side file.
        QTest::newRow("kept in the side file, added at the next start")
            << -1 << "Nimbrel could not write 3 call(s) to ";
        QTest::newRow("still locked at the next start: kept for the one after")
            << -2 << "Nimbrel could not write 3 call(s) to ";
    }

    void callsOwedAtTheEndAreKept()
    {
        QFETCH(int, lockedForMs);
        QFETCH(QString, problem);
        TestDatabase db;
        // Written before the lock, so it has a row that the late name must update.
        const LoggedCall first = db.store.logCall("111", "Ann");
        TestSupport::DatabaseLock lock(db.path());
        db.store.updateLastCall({first.dateTime, "111", "Ann\tSmith 100%"}); // a late name for a written row
        for (const char* owed : {"222", "333"})
            db.store.logCall(owed, QString());
        // Three owed: the late name and the two new calls.
        QCOMPARE(db.store.unsavedCount(), 3);
        const QString sideFile = db.path() + ".unsaved";
        const QByteArray onDisk = TestSupport::fileBytes(sideFile); // so a kill from now on loses none
        QCOMPARE(onDisk.count('\n'), 4);

        QSignalSpy closed(&db.store, &CallStore::closed);
        db.store.closeCallDatabase();
        QCOMPARE(closed.count(), 0); // waiting for the lock
        // In the -1 and -2 rows the clock runs the whole bound. In the 1200 row it stops 1 ms
        // short, the lock is released, and one retry period later the close has written and
        // finished.
        const int waited = lockedForMs < 0 ? CallStore::kClosingBoundMs : lockedForMs;
        db.clock.advance(waited - 1);
        if (lockedForMs >= 0)
            lock.release();
        db.clock.advance(CallStore::kClosingRetryMs);
        QCOMPARE(closed.count(), 1);
        const QString said = closed.first().first().toString();
        QVERIFY2(problem.isEmpty() ? said.isEmpty() : said.startsWith(problem + db.path()), qPrintable(said));
        QVERIFY(!db.store.isOpen());
        // The side file stays only when the close gave up.
        QCOMPARE(QFile::exists(sideFile), lockedForMs < 0);
        QVERIFY2(said.contains("they are kept in " + sideFile) == (lockedForMs < 0), qPrintable(said));
        if (lockedForMs >= 0) // as if killed as the database took them: the next start adds none twice
            TestSupport::writeFile(sideFile, onDisk);
        // A start while the lock still holds: the open succeeds, but the kept calls cannot be
        // added, so one message names them and the side file stays.
        if (lockedForMs == -2) {
            CallStore stillLocked(db.clock);
            QSignalSpy failed(&stillLocked, &CallStore::storeFailed);
            QString error;
            QVERIFY2(stillLocked.openCallDatabase(db.path(), &error), qPrintable(error));
            QCOMPARE(failed.count(), 1);
            QVERIFY2(
                failed.first().first().toString().startsWith("Cannot add the 3 calls kept in " + sideFile),
                qPrintable(failed.first().first().toString()));
            QVERIFY(QFile::exists(sideFile));
        }
        // From here the file is free, so the next start can add the kept calls.
        lock.release();

        CallStore next(db.clock);
        QString error;
        QVERIFY2(next.openCallDatabase(db.path(), &error), qPrintable(error));
        QVERIFY(!QFile::exists(sideFile));
        // Only three rows, even where the side file was written back after the close, so no call
        // was added twice. The tab and percent sign in the late name come back unchanged, and
        // calls logged with no name read Unknown Caller.
        QCOMPARE(db.calls(),
                 QStringList({"1|111|Ann\tSmith 100%", "2|222|Unknown Caller", "3|333|Unknown Caller"}));
        // One distinct time: the held calls keep the clock time they were logged at, not the later
        // time they were written.
        QCOMPARE(readRows(db.path(), "SELECT DISTINCT datetime FROM PhoneCalls"),
                 QStringList{first.dateTime.toString(CallSchema::kDateTimeFormat)});
    }

    // What lies where the side file goes. Found at the start and unreadable (another user's file in the real
    // case; here, where the tests run as root, a link), it is said and left for the next start, never
    // written over; made later, a link is replaced, never written through, and a folder loses the calls.
    void whateverIsInTheSideFilesPlace_data()
    {
        QTest::addColumn<QString>("there");
        QTest::addColumn<QString>("saidAtTheStart");
        QTest::addColumn<bool>("lost");
        QTest::newRow("a link at the start") << "link"
                                             << "it is a symbolic link" << true;
        QTest::newRow("a pipe, which would block a read for ever") << "fifo"
                                                                   << "not a file" << true;
        QTest::newRow("a huge file") << "huge"
                                     << "larger than 1024 KB" << true;
        QTest::newRow("a link made later") << "later link"
                                           << "" << false;
        QTest::newRow("a folder made later") << "later folder"
                                             << "" << true;
    }

    void whateverIsInTheSideFilesPlace()
    {
        QFETCH(QString, there);
        QFETCH(QString, saidAtTheStart);
        QFETCH(bool, lost);
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb"), sideFile = path + ".unsaved";
        // A file of the user's own that a link in the side file's place points to; it must stay
        // byte for byte as written.
        const QString bashrc = dir.filePath(".bashrc");
        TestSupport::writeFile(bashrc, "alias ls='ls -F'\n");
        // Puts the row's object where the side file goes: a link to .bashrc, a pipe, a file one
        // byte over UnsavedCalls::kMaxBytes, or a folder.
        const auto make = [&] {
            if (there.endsWith("link"))
                QVERIFY(QFile::link(bashrc, sideFile));
            else if (there == "fifo")
                QCOMPARE(::mkfifo(qPrintable(sideFile), 0600), 0);
            else if (there == "huge")
                TestSupport::writeFile(sideFile, QByteArray(UnsavedCalls::kMaxBytes + 1, '#'));
            else
                QVERIFY(QDir().mkdir(sideFile));
        };
        // Rows not marked later have the object in place before the open, so the start meets it.
        if (!there.startsWith("later"))
            make();
        FakeClock clock;
        CallStore store(clock);
        QSignalSpy failed(&store, &CallStore::storeFailed);
        QString error;
        QVERIFY2(store.openCallDatabase(path, &error), qPrintable(error));
        QCOMPARE(failed.count(), saidAtTheStart.isEmpty() ? 0 : 1);
        if (!saidAtTheStart.isEmpty())
            QVERIFY2(failed.first().first().toString().startsWith("Cannot read the calls kept in " + sideFile
                                                                  + ": ")
                         && failed.first().first().toString().contains(saidAtTheStart),
                     qPrintable(failed.first().first().toString()));
        // Later rows make it after the open, so the start has nothing to say and only the close
        // meets it.
        if (there.startsWith("later"))
            make();
        // The lock leaves the call unsaved, so the close has to turn to the side file.
        TestSupport::DatabaseLock lock(path);
        store.logCall("111", QString());
        QSignalSpy closed(&store, &CallStore::closed);
        store.closeCallDatabase();
        // Advancing the whole bound makes the close give up on the database.
        clock.advance(CallStore::kClosingBoundMs);
        const QString said = closed.first().first().toString();
        // A lost row's message says the call reached neither the database nor the side file and
        // ends with they are lost; a link made later is replaced by the side file, so nothing is
        // lost.
        QVERIFY2(said.contains(", nor to " + sideFile) == lost && said.endsWith("they are lost.") == lost,
                 qPrintable(said));
        QCOMPARE(TestSupport::fileBytes(bashrc), QByteArray("alias ls='ls -F'\n"));
        // Only a link found at the start is still a link; one made later was replaced by a plain
        // file.
        QCOMPARE(QFileInfo(sideFile).isSymLink(), there == "link");
        // A huge file found at the start keeps its size, as it is left as it was.
        QCOMPARE(QFileInfo(sideFile).size() > UnsavedCalls::kMaxBytes, there == "huge");
    }

    // The side file is input from outside: cleaned and bounded as any caller's text, and a row id in it
    // rewrites only the row it was written for.
    void aDamagedSideFileLosesNoCall()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        const QString sideFile = path + ".unsaved";
        // A comment line, one call twice, a line short of a field, an escaped number and a name
        // with escaped characters and a long tail, a line with extra fields naming row 1, an hour
        // of 25, and a row id of -1.
        const QByteArray kept = "# edited by hand\n"
                                "2026-12-07 09:30:00\t5551234\tAnn%20Smith\t0\n"
                                "2026-12-07 09:30:00\t5551234\tAnn%20Smith\t0\n"
                                "2026-12-07 09:31:00\t5550100\tno row field\n"
                                "2026-12-07 09:32:00\t555%0A0\tEve%1B[2J%E2%80%AE"
                                + QByteArray(40, 'e')
                                + "\t0\n"
                                  "2026-12-07 09:33:00\t5550103\tMallory\t1\tnot\tthe row\n"
                                  "2026-12-07 25:00:00\t5550101\tno such time\t0\n"
                                  "2026-12-07 09:32:00\t5550102\tno such row\t-1\n";
        TestSupport::writeFile(sideFile, kept);
        FakeClock clock;
        CallStore store(clock);
        QSignalSpy failed(&store, &CallStore::storeFailed);
        QString error;
        QVERIFY2(store.openCallDatabase(path, &error), qPrintable(error));
        // The doubled line gives one row, and 555%0A0 loses its newline to become 5550. Eve's name
        // keeps only its printable text and is cut at 30 characters: Eve[2J is 6 of them and 24 e
        // the rest. The extra-field line names row 1, which holds another call, so it becomes row
        // 3 and row 1 is kept.
        QCOMPARE(
            readRows(path, "SELECT id, number, name FROM PhoneCalls"),
            QStringList({"1|5551234|Ann Smith", "2|5550|Eve[2J" + QString(24, 'e'), "3|5550103|Mallory"}));
        QCOMPARE(failed.count(), 1);
        const QString said = failed.first().first().toString();
        QVERIFY2(said.startsWith("3 calls kept from an earlier run were added to " + path
                                 + ", but 3 lines of " + sideFile + " are not calls; the file is kept as "
                                 + sideFile + ".unreadable"),
                 qPrintable(said));
        // The side file is gone, and its bytes are kept unchanged under the .unreadable name.
        QVERIFY(!QFile::exists(sideFile));
        QCOMPARE(TestSupport::fileBytes(sideFile + ".unreadable"), kept);
    }

    // Left by "sudo sqlite3": WAL files the user cannot write make every write fail. Said at the start, as
    // the user meets it, so the test runs Nimbrel's store as an unprivileged user.
    void walFilesOfAnotherUserAreSaidAtOnce()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to make files of another user");
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        {
            FakeClock clock;
            CallStore store(clock);
            QString error;
            QVERIFY2(store.openCallDatabase(path, &error), qPrintable(error));
        }
        // Empty -wal and -shm files made by root beside the database, which the later user cannot
        // write.
        for (const char* suffix : {"-wal", "-shm"})
            TestSupport::writeFile(path + suffix, ""); // root's, readable by all
        // The folder and the database go to nobody, so only the files beside it block the writes.
        QVERIFY(QProcess::execute("chown", {"nobody", dir.path(), path}) == 0);
        QProcess writer;
        // setpriv runs the helper as nobody with no extra groups; it is expected to exit with 1
        // and give the store's message on standard error.
        writer.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                 QCoreApplication::applicationDirPath() + "/callstore_writer", path});
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(writer.readAllStandardError());
        QVERIFY2(said.contains("your user cannot write the files beside it, " + path + "-wal"),
                 qPrintable(said));
    }

    void killAtAnyMomentLosesNoShownCall()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        // Three rounds on the same file, so later rounds also open a file left behind by a kill.
        for (int round = 0; round < 3; ++round) {
            QProcess writer;
            // Every line the helper prints is an id that must be found stored afterwards.
            writer.start(QCoreApplication::applicationDirPath() + "/callstore_writer", {path});
            QVERIFY(writer.waitForStarted());
            QByteArray shown;
            // Reading goes on until 50, 100, then 150 ids in the three rounds, or until five
            // seconds pass with no output.
            while (shown.count('\n') < 50 * (round + 1) && writer.waitForReadyRead(5000))
                shown += writer.readAllStandardOutput();
            ::kill(pid_t(writer.processId()), SIGKILL);
            // The helper was just killed with SIGKILL, which gives it no chance to close the
            // store; waiting reaps it before its last output is read.
            writer.waitForFinished();
            // Output still in the pipe after the kill counts as shown too.
            shown += writer.readAllStandardOutput();
            const QList<QByteArray> ids = shown.trimmed().split('\n');
            QVERIFY(ids.size() >= 50);
            // After each kill the file must still pass SQLite's integrity check.
            QCOMPARE(readRows(path, "PRAGMA integrity_check"), QStringList{"ok"});
            const QStringList stored = readRows(path, "SELECT id FROM PhoneCalls ORDER BY rowid");
            for (const QByteArray& id : ids)
                QVERIFY2(stored.contains(QString::fromLatin1(id)), id.constData());
        }
    }
};

QTEST_GUILESS_MAIN(tst_CallStore)
#include "tst_callstore.moc"
