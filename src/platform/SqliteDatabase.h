#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// One SQLite file opened through Qt Sql for a store that must survive a kill at any moment: WAL journal,
// every commit synced, a short busy wait so that a lock held by another program never freezes the UI.
class SqliteDatabase
{
public:
    // Files up to this size are checked for damaged pages at the open, in milliseconds; SQLite's check of a
    // larger one would hold up the start (a quarter of a second for 1,000,000 calls, more from a cold
    // disk), so its damage is said at the first write that meets it.
    static constexpr qint64 kCheckedAtOpenBytes = 8 * 1024 * 1024;

    using Step = std::function<bool(QSqlDatabase&, QString* error)>;
    struct Schema {
        // Reads only: whether an existing file is the program's. A refused file is left as it was, byte
        // for byte.
        Step check;
        // Makes what is missing: all of a new file, or what an accepted one lacks.
        Step create;
    };

    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens an existing file that the schema accepts, or creates a new one on a temporary file that is
    // renamed into place only when it succeeded, so a new file is either complete or absent. An existing
    // file is never overwritten or removed, and is changed (its journal, missing tables) only once
    // accepted. On failure *error says what failed, why, and what to do.
    bool open(const QString& path, const Schema& schema, QString* error);
    void close();
    bool isOpen() const;

    QSqlDatabase handle() const;
    QString connectionName() const { return m_connectionName; }
    QString path() const { return m_path; }

    static QString describe(const QSqlError& error);
    // SQLite's primary result code of a failure.
    static int resultCode(const QSqlError& error);
    static bool isDamage(const QSqlError& error);
    // What to do with a damaged file to keep its calls.
    static QString recoveryAdvice(const QString& path);

private:
    bool create(const QString& path, const Schema& schema, QString* error);
    // Whether the schema accepts the file and SQLite finds it whole, read without changing a byte of it; the
    // reason when not.
    QString check(const QString& path, const Schema& schema, bool* refused, bool* damaged) const;
    // The reason the connection failed, empty when it is open.
    QString openConnection(const QString& path, const Schema& schema);
    QString configure(QSqlDatabase db, const Schema& schema) const;

    QString m_connectionName;
    QString m_path;
};
