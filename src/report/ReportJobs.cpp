/*
 * Runs report writing and range deletion as jobs that do one bounded batch per event-loop turn:
 * scheduleNextSlice() reports progress and queues slice() on a zero timer, a slice that fills its
 * batch queues the next, and a shorter one ends the job with finished. ReportWriter pages through
 * the calls in time order and writes them to a save file committed only at the end. CallsClearer
 * deletes on a connection of its own in one transaction while the store holds back its writes,
 * committing after the last batch or rolling back on failure or destruction.
 */
#include "ReportJobs.h"

#include "CallRules.h"
#include "CallSchema.h"
#include "CallStore.h"
#include "DateTimeText.h"
#include "SqliteDatabase.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTimer>

void CallsJob::scheduleNextSlice()
{
    emit progress(m_done, m_total);
    // The zero timer runs the slice after the events already waiting, so input and new calls are
    // handled between batches.
    QTimer::singleShot(0, this, &CallsJob::slice);
}

int CallsJob::countCalls(QSqlDatabase& db, const CallRange& range, QString* error) const
{
    QSqlQuery query(db);
    // Both bounds are inclusive; on failure the count is -1 with the reason in *error.
    query.prepare(QStringLiteral("SELECT count(*) FROM PhoneCalls WHERE datetime >= ? AND datetime <= ?"));
    query.addBindValue(range.storedStart());
    query.addBindValue(range.storedEnd());
    if (!query.exec() || !query.next()) {
        *error = SqliteDatabase::describe(query.lastError());
        return -1;
    }
    return query.value(0).toInt();
}

ReportWriter::ReportWriter(QSqlDatabase db, const QString& path, const CallRange& range, bool leaveOutBlocked,
                           QObject* parent)
    : CallsJob(parent)
    , m_db(std::move(db))
    , m_range(range)
    , m_leaveOutBlocked(leaveOutBlocked)
    , m_file(path)
    , m_encoder(std::make_unique<QStringEncoder>(QStringConverter::System))
{
}

ReportWriter::~ReportWriter() = default;

bool ReportWriter::start(bool* anyCallFromStart, QString* error)
{
    QSqlQuery first(m_db);
    // Only the start bound: a call after the range's end still makes this true.
    first.prepare(QStringLiteral("SELECT 1 FROM PhoneCalls WHERE datetime >= ? LIMIT 1"));
    first.addBindValue(m_range.storedStart());
    QString reason;
    if (!first.exec()) {
        reason = SqliteDatabase::describe(first.lastError());
    } else {
        *anyCallFromStart = first.next();
        // The total counts blocked calls too, so with leaveOutBlocked the final done count can be
        // below it.
        m_total = countCalls(m_db, m_range, &reason);
    }
    // Writing through a link would replace whatever file it points to.
    if (const QFileInfo file(m_file.fileName()); reason.isEmpty() && file.isSymLink())
        reason =
            QStringLiteral("it is a symbolic link to %1, and Nimbrel writes its report through no link, so "
                           "that no other file is overwritten; remove the link, then create the report "
                           "again")
                .arg(file.symLinkTarget());
    // QSaveFile writes to a temporary file beside the target; the earlier report is untouched
    // until commit().
    if (reason.isEmpty() && !m_file.open(QIODevice::WriteOnly))
        reason = m_file.errorString();
    if (!reason.isEmpty()) {
        *error =
            QStringLiteral("Cannot write the report %1: %2.\nThe earlier report has been left as it was.")
                .arg(m_file.fileName(), reason);
        return false;
    }
    scheduleNextSlice();
    return true;
}

void ReportWriter::slice()
{
    // Keyset paging along the DateTime index (datetime, then rowid): each slice starts where the last ended.
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // On the first slice m_lastStored is empty, so the lower bound is the range start and datetime
    // > '' admits every row. Later, after a row with datetime X and rowid 7, only rows with
    // datetime X and rowid above 7, or a later datetime, follow.
    query.prepare(QStringLiteral("SELECT rowid, datetime, coalesce(number, '') || ' , ' || coalesce(name, "
                                 "'') || ' , ' FROM PhoneCalls "
                                 "WHERE datetime >= ? AND datetime <= ? AND (datetime > ? OR rowid > ?) %1"
                                 "ORDER BY datetime, rowid LIMIT %2")
                      .arg(m_leaveOutBlocked
                               ? QStringLiteral("AND %1 IS NULL ").arg(CallSchema::kBlockedField)
                               : QString())
                      .arg(kRowsPerSlice));
    query.addBindValue(m_lastStored.isEmpty() ? m_range.storedStart() : m_lastStored);
    query.addBindValue(m_range.storedEnd());
    query.addBindValue(m_lastStored);
    query.addBindValue(m_lastRowId);
    if (!query.exec()) {
        fail(SqliteDatabase::describe(query.lastError()));
        return;
    }
    static const DateTimeText dateTimeText;
    QString lines;
    int rows = 0;
    while (query.next()) {
        m_lastRowId = query.value(0).toLongLong();
        m_lastStored = query.value(1).toString();
        // Each line reads "number , name , " and the formatted time, then CR LF; a null number or
        // name leaves an empty field.
        lines += query.value(2).toString() + dateTimeText.fromStored(m_lastStored) + QStringLiteral("\r\n");
        ++rows;
    }
    // One encoder for the whole report keeps its state from one slice's text to the next.
    const QByteArray bytes = m_encoder->encode(lines);
    if (m_file.write(bytes) != bytes.size()) {
        fail(m_file.errorString());
        return;
    }
    m_done += rows;
    // A full batch may not be the last; when the final batch is exactly full, one more slice finds
    // no rows and ends the job.
    if (rows == kRowsPerSlice) {
        scheduleNextSlice();
        return;
    }
    // Only here does the new report replace the earlier one.
    if (!m_file.commit()) {
        fail(m_file.errorString());
        return;
    }
    emit progress(m_done, m_total);
    emit finished(true,
                  QStringLiteral("%1 written to %2.").arg(CallRules::callCount(m_done), m_file.fileName()));
}

void ReportWriter::fail(const QString& reason)
{
    // Marks the writing as cancelled, so the temporary file is never committed over the earlier
    // report.
    m_file.cancelWriting();
    emit finished(false,
                  QStringLiteral("Cannot write the report %1: %2.\nThe earlier report has been left as "
                                 "it was.")
                      .arg(m_file.fileName(), reason));
}

CallsClearer::CallsClearer(CallStore& store, const CallRange& range, QObject* parent)
    : CallsJob(parent)
    , m_store(store)
    , m_range(range)
{
}

CallsClearer::~CallsClearer()
{
    // Only a running deletion has an open transaction and the store's writes held.
    if (!m_running)
        return;
    m_connection.handle().rollback();
    m_store.releaseWrites();
}

int CallsClearer::count(QString* error)
{
    QString reason;
    QSqlDatabase db = m_store.database();
    // Counted on the store's connection, before start() opens the job's own.
    m_total = countCalls(db, m_range, &reason);
    if (m_total < 0)
        *error = QStringLiteral("Cannot count the calls to delete: %1.").arg(reason);
    return m_total;
}

bool CallsClearer::start(QString* error)
{
    // A separate connection, so the transaction and its rollback cover the deletion and nothing
    // the store writes.
    if (!m_connection.open(m_store.path(), CallSchema::kCallTables, error))
        return false;
    QSqlDatabase db = m_connection.handle();
    // Writes are held before the transaction begins and released again if it cannot begin.
    m_store.holdWrites();
    if (!db.transaction()) {
        m_store.releaseWrites();
        *error = QStringLiteral("Cannot delete the calls: %1.\nNo call was deleted.")
                     .arg(SqliteDatabase::describe(db.lastError()));
        return false;
    }
    m_running = true;
    scheduleNextSlice();
    return true;
}

void CallsClearer::slice()
{
    QSqlDatabase db = m_connection.handle();
    QSqlQuery query(db);
    // Each slice deletes the earliest remaining rows of the range; rows already deleted in the
    // open transaction are gone for this connection, so no offset is needed.
    query.prepare(QStringLiteral("DELETE FROM PhoneCalls WHERE rowid IN (SELECT rowid FROM PhoneCalls "
                                 "WHERE datetime >= ? AND datetime <= ? ORDER BY datetime LIMIT %1)")
                      .arg(kRowsPerSlice));
    query.addBindValue(m_range.storedStart());
    query.addBindValue(m_range.storedEnd());
    if (!query.exec()) {
        end(false, SqliteDatabase::describe(query.lastError()));
        return;
    }
    const int deleted = query.numRowsAffected();
    m_done += deleted;
    if (deleted == kRowsPerSlice) {
        scheduleNextSlice();
        return;
    }
    // The commit's result decides success; when it fails, end() rolls back and reports the
    // connection's last error.
    end(db.commit(), SqliteDatabase::describe(db.lastError()));
}

void CallsClearer::end(bool ok, const QString& reason)
{
    // Cleared first, so the destructor later neither rolls back nor releases the writes a second
    // time.
    m_running = false;
    if (!ok)
        m_connection.handle().rollback();
    m_store.releaseWrites();
    emit progress(m_done, m_total);
    if (ok)
        emit finished(true, QStringLiteral("%1 deleted.").arg(CallRules::callCount(m_done)));
    else
        emit finished(false,
                      QStringLiteral("Cannot delete the calls: %1.\nNo call was deleted.").arg(reason));
}
