#include "SqliteDatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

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

        QVERIFY2(database.open(path, {accept, accept}, &error), qPrintable(error));
        QVERIFY(QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(tst_SqliteDatabase)
#include "tst_sqlitedatabase.moc"
