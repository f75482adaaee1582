/*
 * Describes the three tables and their indexes as data, then compares an open SQLite file with
 * that description. plan reads sqlite_master once and each table's columns once. It rejects a file
 * where a needed name holds the wrong kind of object, or where a present table lacks a required
 * field. It collects the CREATE TABLE, ALTER TABLE and CREATE INDEX statements for whatever is
 * missing. checkCallTables runs plan and discards its statements; createCallTables runs them in
 * one transaction and rolls back on the first failure; the two are handed to SqliteDatabase as
 * kCallTables.
 */
#include "CallSchema.h"

#include "SqliteDatabase.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace CallSchema
{

namespace
{

struct IndexDefinition {
    QString name;
    QString create;
};

// fields are the columns a present table must have; createTable and indexes build the table from
// nothing, and addedFields are added to a present table that lacks them.
struct TableDefinition {
    QString name;
    QStringList fields;
    QString createTable;
    QList<IndexDefinition> indexes;
    // Fields a later Nimbrel added, with their types: an older file gains them when it is opened.
    QList<std::pair<QString, QString>> addedFields = {};
};

// The fields lists leave out blocked and numberkey, the added fields, so an older file without
// them still passes the check and gains them by ALTER TABLE.
const TableDefinition kTables[] = {
    {QStringLiteral("PhoneCalls"),
     {QStringLiteral("id"), QStringLiteral("datetime"), QStringLiteral("number"), QStringLiteral("name")},
     QStringLiteral(
         "CREATE TABLE PhoneCalls (id INTEGER, datetime TEXT, number VARCHAR(%1), name VARCHAR(%2))")
         .arg(kNumberSize)
         .arg(kNameSize),
     {{QStringLiteral("DateTime"), QStringLiteral("CREATE INDEX \"DateTime\" ON PhoneCalls (datetime)")}},
     {{kBlockedField, QStringLiteral("TEXT")}}},
    {QStringLiteral("UsersList"),
     {QStringLiteral("id"), QStringLiteral("Name"), QStringLiteral("number"), QStringLiteral("sound")},
     QStringLiteral(
         "CREATE TABLE UsersList (id INTEGER, Name VARCHAR(%1), number VARCHAR(%2), sound BOOLEAN, "
         "%3 TEXT)")
         .arg(kNameSize)
         .arg(kNumberSize)
         .arg(kNumberKeyField),
     // Every call looks its number up here while the phone rings; without an index a long list is read
     // through each time.
     {{QStringLiteral("id"), QStringLiteral("CREATE INDEX \"id\" ON UsersList (id)")},
      {QStringLiteral("UsersListNumber"),
       QStringLiteral("CREATE INDEX \"UsersListNumber\" ON UsersList (number)")},
      {QStringLiteral("UsersListNumberKey"),
       QStringLiteral("CREATE INDEX \"UsersListNumberKey\" ON UsersList (%1)").arg(kNumberKeyField)},
      // A local number is matched by the end of the keys: their last four digits find the few candidates.
      {QStringLiteral("UsersListNumberEnd"),
       QStringLiteral("CREATE INDEX \"UsersListNumberEnd\" ON UsersList (%1)").arg(kNumberEnd)}},
     {{kNumberKeyField, QStringLiteral("TEXT")}}},
    // Rules are few beside calls and are read whole when the database opens: no index.
    {QStringLiteral("BlockRules"),
     {QStringLiteral("kind"), QStringLiteral("pattern"), QStringLiteral("allow"), QStringLiteral("note"),
      QStringLiteral("added"), QStringLiteral("matches"), QStringLiteral("lastmatch")},
     QStringLiteral("CREATE TABLE BlockRules (kind TEXT, pattern TEXT, allow BOOLEAN, note TEXT, added TEXT, "
                    "matches INTEGER DEFAULT 0, lastmatch TEXT)"),
     {}},
};

QStringList fieldsOf(QSqlDatabase& db, const QString& table, bool* ok, QString* error)
{
    QSqlQuery query(db);
    *ok = query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    if (!*ok) {
        *error = SqliteDatabase::describe(query.lastError());
        return {};
    }
    QStringList fields;
    while (query.next())
        fields << query.value(1).toString().toLower();
    return fields;
}

// Every table and index of the file, by lower-case name, with its type.
QHash<QString, QString> objectsOf(QSqlDatabase& db, bool* ok, QString* error)
{
    QSqlQuery query(db);
    *ok = query.exec(QStringLiteral("SELECT lower(name), type FROM sqlite_master"));
    if (!*ok) {
        *error = SqliteDatabase::describe(query.lastError());
        return {};
    }
    QHash<QString, QString> objects;
    while (query.next())
        objects.insert(query.value(0).toString(), query.value(1).toString());
    return objects;
}

bool exec(QSqlDatabase& db, const QString& sql, QString* error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = SqliteDatabase::describe(query.lastError());
    return false;
}

} // namespace

namespace
{

// What the file lacks, as statements, or false with *error when the file is not one of Nimbrel's.
bool plan(QSqlDatabase& db, QStringList* statements, QString* error)
{
    bool ok = false;
    const QHash<QString, QString> objects = objectsOf(db, &ok, error);
    if (!ok)
        return false;
    // An empty file counts as ours from the start; otherwise at least one known table must be
    // present.
    bool ours = objects.isEmpty(); // a new, empty file becomes a Nimbrel database
    for (const TableDefinition& table : kTables) {
        const QStringList present = fieldsOf(db, table.name, &ok, error);
        if (!ok)
            return false;
        // A view or index that holds the table's name, in any case, stops the plan, because a
        // table could not be created under that name.
        if (const QString type = objects.value(table.name.toLower());
            !type.isEmpty() && type != QLatin1String("table")) {
            *error =
                QStringLiteral("there is already a %1 named %2 where its table should be, so it is not a "
                               "Nimbrel database")
                    .arg(type, table.name);
            return false;
        }
        QStringList missingIndexes;
        // Indexes are checked even when their table is absent, so a stray object with an index's
        // name stops the plan before anything is created.
        for (const IndexDefinition& index : table.indexes) {
            const QString type = objects.value(index.name.toLower());
            if (type.isEmpty()) {
                missingIndexes << index.create;
            } else if (type != QLatin1String("index")) {
                *error = QStringLiteral("there is already a %1 named %2 where its index should be, so it is "
                                        "not a Nimbrel database")
                             .arg(type, index.name);
                return false;
            }
        }
        // An absent table gets its CREATE TABLE ahead of its indexes, since an index needs its
        // table; it leaves ours as it was.
        if (present.isEmpty()) {
            *statements << table.createTable << missingIndexes;
            continue;
        }
        // One present table is enough: a file holding only UsersList passes.
        ours = true;
        for (const QString& field : table.fields) {
            // Both sides are compared in lower case, so "NAME" in the file matches "Name" here;
            // extra columns in the file are allowed.
            if (!present.contains(field.toLower())) {
                *error = QStringLiteral("its table %1 has no field %2, so it is not a Nimbrel database")
                             .arg(table.name, field);
                return false;
            }
        }
        // The ALTER statements come before the table's indexes, because UsersListNumberKey and
        // UsersListNumberEnd index numberkey, which may be the column just added.
        for (const auto& [field, type] : table.addedFields) {
            if (!present.contains(field.toLower()))
                *statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table.name, field, type);
        }
        *statements << missingIndexes;
    }
    // Example: a file holding only an unrelated table "notes" has objects but no known table, so
    // ours stays false and the file is refused.
    if (!ours)
        *error = QStringLiteral("it has neither a PhoneCalls nor a UsersList table, so it is not a Nimbrel "
                                "database (it may come from another program)");
    return ours;
}

} // namespace

// Plans and discards the statements, so nothing is written to the file.
bool checkCallTables(QSqlDatabase& db, QString* error)
{
    QStringList statements;
    return plan(db, &statements, error);
}

bool createCallTables(QSqlDatabase& db, QString* error)
{
    QStringList statements;
    if (!plan(db, &statements, error))
        return false;
    // With nothing missing, no transaction is opened at all.
    if (statements.isEmpty())
        return true;

    // One transaction, so a failure partway leaves the file as it was rather than half upgraded.
    if (!db.transaction()) {
        *error = SqliteDatabase::describe(db.lastError());
        return false;
    }
    for (const QString& sql : std::as_const(statements)) {
        if (!exec(db, sql, error)) {
            db.rollback();
            return false;
        }
    }
    // A failed commit is rolled back so the connection is not left inside an open transaction.
    if (!db.commit()) {
        *error = SqliteDatabase::describe(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

} // namespace CallSchema
