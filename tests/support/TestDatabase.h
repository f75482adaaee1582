#pragma once

#include "CallStore.h"
#include "FakeClock.h"
#include "TestSupport.h"

#include <QStringList>

// A call store on a fresh callerid.mdb in a temporary folder, with a phone list filled as a test needs.
class TestDatabase
{
public:
    TestDatabase();
    QString path() const { return m_dir.filePath(QStringLiteral("callerid.mdb")); }
    // Entries as "Name|number|sound", sound 1 or 0, numbered from 1.
    void addPhoneListEntries(const QStringList& entries);
    // PhoneCalls in natural order, as kCallRows reads them.
    QStringList calls() const;

    FakeClock clock;
    CallStore store;

private:
    QTemporaryDir m_dir;
};
