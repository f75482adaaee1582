/*
 * Fills a call database for the benchmarks with SQL run on the store's own connection. It writes a
 * generated PhoneCalls history and phone-list entries written in four formats, inside one
 * transaction. Then the store keys the phone list.
 */
#include "BenchDatabase.h"

#include "BenchSize.h"
#include "CallStore.h"
#include "Clock.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

bool fillBenchDatabase(const QString& path, int calls, int entries, QString* error)
{
    calls = benchSize(calls);
    entries = benchSize(entries);
    SystemClock clock;
    CallStore store(clock);
    store.setRegion(QStringLiteral("US"), error);
    if (!store.openCallDatabase(path, error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    QSqlQuery query(db);
    // Row i of PhoneCalls is dated (calls − i) minutes before now, so with calls = 3 row 1 is two
    // minutes old and row 3 is now. The recursive CTE counts i up from 1 inside SQLite, so no row
    // is built in C++.
    const QStringList statements{
        QStringLiteral("BEGIN"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO PhoneCalls (id, datetime, number, name) SELECT i, "
                       "datetime('now', 'localtime', '-' || (%1 - i) || ' minutes'), "
                       "'555' || (i % 9000000), 'Caller ' || (i % 5000) FROM n")
            .arg(calls),
        // Numbers written as people write them: (312) 555-0001, +1 312 555 0002, 13125550003, 312.555.0004.
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO UsersList (id, Name, number, sound) SELECT i, 'Entry ' || i, "
                       "CASE i % 4 WHEN 1 THEN '(312) 555-' WHEN 2 THEN '+1 312 555 ' WHEN 3 THEN '1312555' "
                       "ELSE '312.555.' END || printf('%04d', i % 10000), i % 2 FROM n")
            .arg(entries),
        QStringLiteral("COMMIT")};
    for (const QString& sql : statements) {
        // The first statement that fails stops the loop and hands its error text back, and the
        // statements after it are not run.
        if (!query.exec(sql)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return store.keyPhoneList(error); // as the next start would
}
