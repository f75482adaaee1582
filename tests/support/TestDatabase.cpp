/*
 * Opens a CallStore on a database file in its own temporary folder, with the region fixed to US.
 * It fills the phone list by writing rows straight into the table, then keys it.
 */
#include "TestDatabase.h"

#include "TestSupport.h"

TestDatabase::TestDatabase()
    : store(clock)
{
    QString error;
    store.setRegion(QStringLiteral("US"), &error); // whatever the machine's locale
    if (!store.openCallDatabase(path(), &error))
        qFatal("cannot open the test database: %s", qPrintable(error));
}

void TestDatabase::addPhoneListEntries(const QStringList& entries)
{
    QStringList rows;
    // Ids count only the entries in this call, so {"Ann|555|1", "Bob|556|0"} becomes "1|Ann|555|1"
    // and "2|Bob|556|0", and a second call numbers from 1 again.
    for (const QString& entry : entries)
        rows << QString::number(rows.size() + 1) + QLatin1Char('|') + entry;
    TestSupport::insertRows(store.connectionName(), QStringLiteral("UsersList"), rows);
    QString error;
    QVERIFY2(store.keyPhoneList(&error), qPrintable(error)); // as the next start keys what others wrote
}

QStringList TestDatabase::calls() const
{
    return TestSupport::readRows(path(), TestSupport::kCallRows);
}
