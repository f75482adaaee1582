#include "AppPaths.h"
#include "Autostart.h"
#include "FakeClock.h"
#include "ModemSimulator.h"
#include "SerialLine.h"
#include "SqliteDatabase.h"
#include "TestSupport.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace
{

// Whether the program folder can be written; a database beside the program; one in the user's folder; the
// program folder, empty for a folder of the test's; where the database goes, "program" or "user"; whether a
// notice is given.
using DataFolder = std::tuple<bool, bool, bool, QString, QString, bool>;

} // namespace

// The platform layer: the call database file, its folder, the autostart entry, the serial ports.
class tst_Platform : public QObject
{
    Q_OBJECT
private slots:
    // A new database is made whole or not at all: a creation that fails half way (a full disk, say) leaves
    // no file behind that a later start would take for a database.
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
        QVERIFY2(error.startsWith("Cannot create the call database " + path)
                     && error.contains("disk has room"),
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

    // Where the call database goes: beside the program when its folder can be written and is not an installed
    // one, else in the user's data folder, with a word the first time a database beside the program is passed
    // over.
    void dataFolder_data()
    {
        QTest::addColumn<DataFolder>("row");
        QTest::newRow("a writable program folder")
            << DataFolder{true, true, false, QString(), "program", false};
        QTest::newRow("installed, first start") << DataFolder{false, false, false, QString(), "user", false};
        QTest::newRow("installed, run by root")
            << DataFolder{true, false, false, "/usr/lib/nimbrel", "user", false};
        QTest::newRow("a database beside is passed over, and said")
            << DataFolder{false, true, false, QString(), "user", true};
        QTest::newRow("said only once") << DataFolder{false, true, true, QString(), "user", false};
    }
    void dataFolder()
    {
        QFETCH(DataFolder, row);
        auto [writable, databaseBeside, databaseOwn, program, folder, notice] = row;
        QTemporaryDir dir;
        const QDir root(dir.path());
        root.mkpath("program");
        root.mkpath("user/Nimbrel");
        if (databaseBeside)
            QFile(root.filePath("program/callerid.mdb")).open(QIODevice::WriteOnly);
        if (databaseOwn)
            QFile(root.filePath("user/Nimbrel/callerid.mdb")).open(QIODevice::WriteOnly);
        if (program.isEmpty())
            program = root.filePath("program");
        const AppPaths paths = AppPaths::choose(program, writable, root.filePath("user/Nimbrel"));
        QCOMPARE(paths.dataPath(), folder == "program" ? program : root.filePath("user/Nimbrel"));
        QCOMPARE(paths.appPath(), program);
        QCOMPARE(!paths.notice().isEmpty(), notice);
        if (notice)
            QVERIFY2(paths.notice().startsWith("Calls are kept in "
                                               + root.filePath("user/Nimbrel/callerid.mdb") + ", not in "
                                               + root.filePath("program/callerid.mdb")),
                     qPrintable(paths.notice()));
    }

    // The Exec line of the autostart entry, as a desktop reads it back: the executable, whatever its path
    // holds, then --autostart.
    void execNamesTheProgram_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("a plain path") << "/usr/lib/nimbrel/nimbrel"
                                      << "/usr/lib/nimbrel/nimbrel";
        QTest::newRow("a space is quoted") << "/home/ann/my apps/nimbrel"
                                           << "\"/home/ann/my apps/nimbrel\"";
        QTest::newRow("quote, dollar, backquote and backslash escaped inside quotes")
            << "/opt/a\"b$c`d\\e/nimbrel"
            << "\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/nimbrel\"";
        QTest::newRow("a line break stays in the value") << "/opt/a\nHidden=true\tb/nimbrel"
                                                         << "\"/opt/a\\nHidden=true\\tb/nimbrel\"";
        QTest::newRow("a percent is not a field code") << "/opt/100%/nimbrel"
                                                       << "/opt/100%%/nimbrel";
    }
    void execNamesTheProgram()
    {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        QTemporaryDir dir;
        const Autostart autostart(dir.filePath("config/autostart/nimbrel.desktop"), executable);
        QString error;
        QVERIFY(!autostart.isOn());
        QVERIFY2(autostart.setOn(true, &error), qPrintable(error));
        QVERIFY(autostart.isOn());
        const QStringList lines =
            QString::fromUtf8(TestSupport::fileBytes(autostart.entryFile())).split('\n');
        QVERIFY2(lines.contains("Exec=" + exec + " --autostart"), qPrintable(lines.join('|')));
        QVERIFY(autostart.setOn(false, &error));
        QVERIFY(!QFile::exists(autostart.entryFile()));
        QVERIFY(autostart.setOn(false, &error)); // already off
    }

    // A port that cannot be opened says why, and what to do: the reasons, "|" between the parts said.
    void openFailuresSayWhatToDo_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* device, const char* reason) {
            QTest::newRow(device) << device << reason;
        };
        row("/dev/ttyNIMBRELNONE", "No such device");
        row("/dev/null", "/dev/null is not a serial device: it is a device");
        row("FILE", "is not a serial device: it is a plain file");
        row("BUSY", "The port is busy: tst_platform (process PID) holds it|ModemManager");
    }

    void openFailuresSayWhatToDo()
    {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        QTemporaryFile plain;
        ModemSimulator modem(ModemProfile{});
        FakeClock clock;
        SerialLine holder(clock), line(clock);
        QString error;
        if (device == "FILE") {
            QVERIFY(plain.open());
            device = plain.fileName();
        } else if (device == "BUSY") {
            QVERIFY2(modem.start(&error) && holder.open(modem.devicePath(), &error), qPrintable(error));
            device = modem.devicePath();
        }
        QVERIFY(!line.open(device, &error));
        for (const QString& part :
             reason.replace("PID", QString::number(QCoreApplication::applicationPid())).split('|'))
            QVERIFY2(error.contains(part), qPrintable(error));
        QVERIFY(!line.isOpen());
    }
};

QTEST_GUILESS_MAIN(tst_Platform)
#include "tst_platform.moc"
