/*
 * Opens a SQLite file through Qt Sql in two phases: a read-only, immutable connection first checks
 * the file against the schema and for damage, and only when that passes does a writable connection
 * switch it to WAL with full sync and a busy timeout and let the schema add what is missing. A
 * missing file is first built under a hidden temporary name and renamed into place, then checked
 * like any other. Each connection is registered under a unique name, and open() drops any earlier
 * one first. A failure becomes one message giving the path, the reason and advice chosen by
 * whether the schema refused the file or it is damaged.
 */
#include "SqliteDatabase.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace
{

constexpr int kBusyTimeoutMs = 250;
constexpr int kReadOnly = 8;      // SQLITE_READONLY
constexpr int kCorrupt = 11;      // SQLITE_CORRUPT
constexpr int kNotADatabase = 26; // SQLITE_NOTADB

QString nextConnectionName()
{
    // Static and atomic, so connections registered anywhere in the process, from any thread, get
    // distinct names and never clash in Qt's registry.
    static QAtomicInt counter;
    return QStringLiteral("nimbrel-sqlite-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString failure(const QString& path, const QString& reason, const QString& advice)
{
    return QStringLiteral("Cannot open the call database %1: %2.\n%3").arg(path, reason, advice);
}

const QString kLeftUntouched = QStringLiteral("The file has been left as it is.");
const QString kMoveAside = QStringLiteral(" Rename or move it, then start Nimbrel again to begin a new one.");
const QString kRestore = QStringLiteral(" If it is damaged, restore it from a backup or move it aside and "
                                        "start Nimbrel again to begin a new one.");

// The name SQLite reads a file by, read-only and immutable: it then never rolls back a hot journal,
// checkpoints a WAL file or takes a lock, so a file that is refused is left exactly as it was.
QString untouchedName(const QString& path)
{
    // Fully encoded so that spaces, '?' or '#' in the path are percent-encoded and not read as URI
    // syntax; the parameter only takes effect with the URI option set in check().
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
}

// A damaged page opens and reads; only a write would fail, for every call from then on.
QString findDamage(QSqlQuery& query, bool* damaged)
{
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next())
        return SqliteDatabase::describe(query.lastError());
    const QString found = query.value(0).toString();
    if (found == QLatin1String("ok"))
        return {};
    *damaged = true;
    return QStringLiteral("it is damaged (SQLite's check finds \"%1\")").arg(found);
}

void removeWithJournals(const QString& path)
{
    // The empty suffix removes the file itself, then its WAL, shared-memory index and rollback
    // journal, so no stale journal meets a later file of the same name; a file that is not there
    // is simply skipped.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::~SqliteDatabase()
{
    close();
}

QString SqliteDatabase::describe(const QSqlError& error)
{
    QString text = error.databaseText();
    // SQLite's own message first, then the driver's, then Qt's combined text, so the reason is
    // empty only when all three are.
    if (text.isEmpty())
        text = error.driverText();
    return text.isEmpty() ? error.text() : text;
}

bool SqliteDatabase::open(const QString& path, const Schema& schema, QString* error)
{
    // Any earlier connection is dropped first; every failure below also leaves the object closed.
    close();
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    // The folder must be writable even for an existing file: the temporary file and the -wal and
    // -shm files are made beside it.
    if (!folder.isDir() || !folder.isWritable()) {
        *error =
            failure(path, QStringLiteral("the folder %1 cannot be written").arg(info.absolutePath()),
                    QStringLiteral("Give your user write access to that folder, then start Nimbrel again."));
        return false;
    }

    if (info.exists() && !info.isFile()) {
        *error = failure(path, QStringLiteral("it is not a file but a folder, a pipe or a device"),
                         kLeftUntouched + kMoveAside);
        return false;
    }
    // A created file falls through to the same checks as an existing one.
    if (!info.exists() && !create(path, schema, error))
        return false;
    // A fresh QFileInfo, since info was taken before create() and still says the file is missing.
    const QFileInfo existing(path);
    if (!existing.isReadable() || !existing.isWritable()) {
        *error = failure(path, QStringLiteral("your user cannot read and write it"),
                         QStringLiteral("Give your user write access to it, then start Nimbrel again."));
        return false;
    }
    bool refused = false;
    bool damaged = false;
    // Nothing is opened for writing until check() passes. Example: a file the schema refuses gets
    // the move-aside advice, a damaged one the restore advice plus the recovery command, and any
    // other failed read the restore advice alone.
    QString reason = check(path, schema, &refused, &damaged);
    if (reason.isEmpty())
        reason = openConnection(path, schema);
    if (reason.isEmpty())
        return true;
    *error = failure(path, reason,
                     kLeftUntouched + (refused ? kMoveAside : kRestore)
                         + (damaged ? QLatin1Char(' ') + recoveryAdvice(path) : QString()));
    return false;
}

int SqliteDatabase::resultCode(const QSqlError& error)
{
    // The native code holds SQLite's extended result code, whose low byte is the primary code: 267
    // & 0xff is 11, kCorrupt. An empty native code gives 0.
    return error.nativeErrorCode().toInt() & 0xff; // the primary code, whatever extended code came
}

bool SqliteDatabase::isDamage(const QSqlError& error)
{
    return resultCode(error) == kCorrupt;
}

QString SqliteDatabase::recoveryAdvice(const QString& path)
{
    return QStringLiteral("To keep its calls, recover them into a new file while Nimbrel is closed (sqlite3 %1 "
                          ".recover | sqlite3 %1.recovered), and put that in its place.")
        .arg(path);
}

bool SqliteDatabase::create(const QString& path, const Schema& schema, QString* error)
{
    const QFileInfo info(path);
    // For /home/u/calls.db the work is done in /home/u/.calls.db.creating, in the same folder as
    // the target.
    const QString creating =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".creating");
    removeWithJournals(creating); // left behind by a creation that was interrupted
    // An empty schema here makes configure() set the journal and sync but run no create step; the
    // schema's create runs just after on the handle.
    QString reason = openConnection(creating, {});
    if (reason.isEmpty()) {
        QSqlDatabase db = handle();
        schema.create(db, &reason);
    }
    // Closed before the rename or removal, so SQLite has let go of the temporary file and its WAL.
    close();
    if (!reason.isEmpty()) {
        removeWithJournals(creating);
        *error = QStringLiteral("Cannot create the call database %1: %2.\n"
                                "Check that the disk has room, then start Nimbrel again.")
                     .arg(path, reason);
        return false;
    }
    // rename() refuses to replace a file that another instance created meanwhile; that one is used.
    if (!QFile::rename(creating, path)) {
        // The temporary file goes either way; success then depends only on whether some file
        // stands at path, which open() goes on to check.
        removeWithJournals(creating);
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("Cannot create the call database %1: it cannot be moved into place.\n"
                                    "Check that the folder can be written, then start Nimbrel again.")
                         .arg(path);
            return false;
        }
    }
    return true;
}

QString SqliteDatabase::check(const QString& path, const Schema& schema, bool* refused, bool* damaged) const
{
    const QString name = nextConnectionName();
    QString reason;
    {
        // In its own scope so db and query are destroyed before removeDatabase(), which Qt expects
        // to be called with no handle to the connection left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(untouchedName(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        QSqlQuery query(db);
        if (!db.open()) {
            reason = describe(db.lastError());
        } else if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            // A foreign file fails its first read, and so may a damaged one: SQLite cannot tell which.
            reason = describe(query.lastError());
            // A not-a-database code is given a plainer reason; any other failure of this first
            // read keeps SQLite's text.
            if (resultCode(query.lastError()) == kNotADatabase)
                reason = QStringLiteral("it is not a database Nimbrel can read: it may come from another "
                                        "program, or be damaged");
        } else if (schema.check && !schema.check(db, &reason)) {
            *refused = true;
        } else if (QFileInfo(path).size() <= kCheckedAtOpenBytes) {
            // Only files up to kCheckedAtOpenBytes are checked: a 5 MB file is, a 20 MB one is
            // not.
            reason = findDamage(query, damaged);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return reason;
}

QString SqliteDatabase::openConnection(const QString& path, const Schema& schema)
{
    m_connectionName = nextConnectionName();
    m_path = path;
    const QString reason = configure(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName), schema);
    // A connection that failed half way is removed at once, so isOpen() is false and no registered
    // name is left behind.
    if (!reason.isEmpty())
        close();
    return reason;
}

QString SqliteDatabase::configure(QSqlDatabase db, const Schema& schema) const
{
    db.setDatabaseName(m_path);
    // A lock held elsewhere makes a statement wait up to 250 ms before it fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open())
        return describe(db.lastError());
    QSqlQuery query(db);
    // A damaged or foreign file opens lazily and fails on its first read, which is this one.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
        return describe(query.lastError());
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !query.next())
        return describe(query.lastError());
    if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("its journal cannot be switched to WAL mode");
    if (!query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return describe(query.lastError());
    // A WAL file left by another user (sudo sqlite3, say) opens read-only, and so does the database:
    // every call would fail to be written. Found out now, it can be said with what to do.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (resultCode(query.lastError()) == kReadOnly)
            return QStringLiteral("your user cannot write the files beside it, %1-wal and %1-shm (another "
                                  "user, such as root, left them). Give your user their ownership (sudo chown), "
                                  "then start Nimbrel again")
                .arg(m_path);
    } else {
        query.exec(QStringLiteral("ROLLBACK"));
    }
    QString reason;
    // The schema's create step runs only once the connection is known to be writable.
    if (schema.create && !schema.create(db, &reason))
        return reason;
    return {};
}

void SqliteDatabase::close()
{
    // No registered name means nothing to close, so a second call, or the destructor's after a
    // failed open, does nothing.
    if (m_connectionName.isEmpty())
        return;
    {
        // false fetches the registered connection without opening it; the scope ends before
        // removeDatabase() so no handle outlives it.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool SqliteDatabase::isOpen() const
{
    return !m_connectionName.isEmpty() && handle().isOpen();
}

QSqlDatabase SqliteDatabase::handle() const
{
    // Does not open the connection; once closed, no connection of that name is registered.
    return QSqlDatabase::database(m_connectionName, false);
}
