#include "SqliteDatabase.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

// A new database is made whole or not at all: a creation that fails half way (a full disk, say) leaves no
// file behind that a later start would take for a database.
class tst_SqliteDatabase : public QObject
{
    Q_OBJECT
private slots:
    void aCreationThatFailsLeavesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        const auto accept = [](QSqlDatabase&, QString*) { return true; };
        const auto halfMade = [](QSqlDatabase& db, QString* error) {
            QSqlQuery(db).exec("CREATE TABLE PhoneCalls (id INTEGER)");
            *error = "database or disk is full";
            return false;
        };
        SqliteDatabase database;
        QString error;
        QVERIFY(!database.open(path, {accept, halfMade}, &error));
        QVERIFY(!database.isOpen());
        QVERIFY2(error.startsWith("Cannot create the call database " + path + ": database or disk is full."),
                 qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // The disk fills up as SQLite itself writes: here, every file may hold a byte at most.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{1, limit.rlim_max};
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &full);
        const bool opened = database.open(path, {accept, accept}, &error);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!opened);
        QVERIFY2(error.startsWith("Cannot create the call database " + path) && error.contains("disk has room"),
                 qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        QVERIFY2(database.open(path, {accept, accept}, &error), qPrintable(error));
        QVERIFY(QFile::exists(path));
    }

    // Clear Database opens the file a second time while the store holds it. Closing any descriptor of a
    // file drops the process's locks on it: another program would then delete the WAL file that later
    // calls go into, and no other program, nor the next start, would see them.
    void aSecondConnectionKeepsTheLocksOfTheFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("callerid.mdb");
        const auto table = [](QSqlDatabase& db, QString*) {
            return QSqlQuery(db).exec("CREATE TABLE IF NOT EXISTS t (x)");
        };
        SqliteDatabase store;
        SqliteDatabase clearing;
        QString error;
        QVERIFY2(store.open(path, {table, table}, &error), qPrintable(error));
        QVERIFY2(clearing.open(path, {table, table}, &error), qPrintable(error));
        clearing.close();
        const auto anotherProgramCounts = [&] {
            QProcess sqlite;
            sqlite.start("sqlite3", {path, "SELECT count(*) FROM t"});
            return sqlite.waitForFinished() ? sqlite.readAllStandardOutput().trimmed() : QByteArray("failed");
        };
        QCOMPARE(anotherProgramCounts(), QByteArray("0"));
        QVERIFY(QSqlQuery(store.handle()).exec("INSERT INTO t VALUES (1)"));
        QCOMPARE(anotherProgramCounts(), QByteArray("1"));
    }
};

QTEST_GUILESS_MAIN(tst_SqliteDatabase)
#include "tst_sqlitedatabase.moc"
