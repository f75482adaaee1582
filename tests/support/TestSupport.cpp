/*
 * Provides helpers that drive the Qt event loop against the simulated modem and reach the SQLite
 * database directly, as another program would. waitForQuietLine and runUntil alternate real event
 * processing with simulated clock jumps. insertRows writes through the program's own connection.
 * readRows and DatabaseLock each open a named connection of their own and remove it when done.
 */
#include "TestSupport.h"

#include "FakeClock.h"
#include "ModemSimulator.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace TestSupport
{

void waitForQuietLine(const ModemSimulator& modem)
{
    int quietTurns = 0;
    // It polls every 2 ms for at most 500 turns and needs 3 quiet checks in a row. If the line
    // never goes quiet, it returns with nothing reported.
    for (int turn = 0; turn < 500 && quietTurns < 3; ++turn) {
        QTest::qWait(2);
        quietTurns = modem.bytesInFlight() == 0 ? quietTurns + 1 : 0;
    }
}

bool runUntil(FakeClock& clock, const ModemSimulator& modem, const std::function<bool()>& done,
              qint64 maxSimulatedMs)
{
    qint64 spent = 0;
    for (;;) {
        waitForQuietLine(modem);
        if (done())
            return true;
        const qint64 next = clock.msecsToNextTimer();
        // A negative value means no timer is pending. With 59500 ms spent and the next timer 1000
        // ms away, 60500 exceeds the default 60000, so it gives up.
        if (next < 0 || spent + next > maxSimulatedMs)
            return false;
        clock.advance(next);
        spent += next;
    }
}

void insertRows(const QString& connectionName, const QString& table, const QStringList& rows)
{
    // As a script of the user's would: into the fields it knows, the first ones.
    const QSqlDatabase db = QSqlDatabase::database(connectionName);
    const QSqlRecord columns = db.record(table);
    QSqlQuery query(db);
    for (const QString& row : rows) {
        // Fields match the table's first columns by position. "1|Ann|555|1" gives INSERT INTO
        // UsersList (c0,c1,c2,c3) VALUES (?, ?, ?, ?), the ", ?" repeated three times, with every
        // value bound as a string.
        const QStringList fields = row.split(QLatin1Char('|'));
        QStringList names;
        for (int i = 0; i < fields.size(); ++i)
            names << columns.fieldName(i);
        query.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                .arg(table, names.join(QLatin1Char(',')), QStringLiteral(", ?").repeated(fields.size() - 1)));
        for (const QString& field : fields)
            query.addBindValue(field);
        QVERIFY2(query.exec(), qPrintable(row + ": " + query.lastError().text()));
    }
}

QStringList readRows(const QString& databasePath, const QString& sql)
{
    QStringList rows;
    const QString name = QStringLiteral("test-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        db.open();
        QSqlQuery query(db);
        if (!query.exec(sql))
            rows << QStringLiteral("query failed: ") + query.lastError().text();
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            rows << fields.join(QLatin1Char('|'));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace TestSupport

QByteArray TestSupport::fileBytes(const QString& path)
{
    QFile file(path);
    // An empty file and an unreadable one both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestSupport::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write fails the test just as a failed open does.
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), qPrintable(path));
}

namespace
{
const QString kLockConnection = QStringLiteral("other-program");
}

TestSupport::DatabaseLock::DatabaseLock(const QString& databasePath)
{
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kLockConnection);
    other.setDatabaseName(databasePath);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so other connections cannot write until
    // the ROLLBACK in release().
    m_held = other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (!m_held)
        qFatal("cannot lock %s", qPrintable(databasePath));
}

TestSupport::DatabaseLock::~DatabaseLock()
{
    release();
}

void TestSupport::DatabaseLock::release()
{
    // m_held makes a second release, or the destructor after release(), do nothing.
    if (!m_held)
        return;
    m_held = false;
    {
        QSqlDatabase other = QSqlDatabase::database(kLockConnection);
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(kLockConnection);
}

QStringList TestSupport::spiedTexts(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts << arguments.first().toString();
    return texts;
}
