/*
 * Keeps the call log and phone list of one SQLite file and holds on to every logged call while
 * writes fail. Each new call joins the m_unsaved queue and flushUnsaved writes the queue in order.
 * On a failure the queue stays, a timer retries every three seconds, and keepHeldCalls copies the
 * queue into a side file beside the database, which importUnsaved adds back at the next open.
 * m_last follows the latest call, so updateLastCall can change it whether or not it is written
 * yet. Closing flushes first, then retries until all are written or a bound timer leaves them in
 * the side file. Phone-list lookups match numbers by a key from PhoneNumbers, kept in a column
 * that keyPhoneList refreshes.
 */
#include "CallStore.h"

#include "CallRules.h"
#include "CallSchema.h"
#include "Clock.h"
#include "PlainFile.h"
#include "UnsavedCalls.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace
{

constexpr int kRetryIntervalMs = 3000;

// NULL for a call nothing blocked, as in the rows of earlier versions.
QVariant blockMark(const LoggedCall& call)
{
    return call.blocked == BlockAction::None ? QVariant() : QVariant(blockActionName(call.blocked));
}

} // namespace

// Both timers come from the Clock, so retries and the closing bound follow the Clock's time; when
// the single-shot bound fires, unwritten calls go to the side file and the store closes with the
// message keepInSideFile builds.
CallStore::CallStore(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_retryTimer(clock.createTimer())
    , m_closingBound(clock.createTimer())
{
    connect(m_retryTimer.get(), &ClockTimer::timeout, this, &CallStore::flushUnsaved);
    m_closingBound->setSingleShot(true);
    connect(m_closingBound.get(), &ClockTimer::timeout, this, [this] { finishClosing(keepInSideFile()); });
}

// Ended without a close (no event loop left to wait in): what is owed is in the side file already.
CallStore::~CallStore() = default;

bool CallStore::openCallDatabase(const QString& path, QString* error)
{
    // Opening fails as a whole when the phone list cannot be keyed; only after both succeed are
    // calls left from an earlier run imported.
    if (!m_db.open(path, CallSchema::kCallTables, error) || !keyPhoneList(error))
        return false;
    importUnsaved();
    return true;
}

bool CallStore::setRegion(const QString& region, QString* error)
{
    if (region == m_numbers.region())
        return true;
    m_numbers.setRegion(region);
    // With no database open yet, the region is only kept; opening keys the list under it.
    return !m_db.isOpen() || keyPhoneList(error);
}

// Reads every UsersList row once, caches the shown form of each stored number, and rewrites the
// key only where it differs or is NULL, all in one transaction that failed rolls back on the first
// error.
bool CallStore::keyPhoneList(QString* error)
{
    QSqlDatabase db = m_db.handle();
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    const auto failed = [&](const QSqlError& failure) {
        *error = QStringLiteral("Cannot key the phone list of %1 for finding numbers however they are "
                                "written: %2.")
                     .arg(m_db.path(), SqliteDatabase::describe(failure));
        db.rollback();
        return false;
    };
    if (!db.transaction())
        return failed(db.lastError());
    if (!rows.exec(
            QStringLiteral("SELECT rowid, number, %1 FROM UsersList").arg(CallSchema::kNumberKeyField)))
        return failed(rows.lastError());
    QSqlQuery update(db);
    update.prepare(
        QStringLiteral("UPDATE UsersList SET %1 = ? WHERE rowid = ?").arg(CallSchema::kNumberKeyField));
    m_listedShown.clear();
    while (rows.next()) {
        const QString number = rows.value(1).toString();
        const PhoneNumbers::Reading reading = m_numbers.read(number);
        m_listedShown.insert(number, reading.shown);
        const QString& key = reading.key;
        // A NULL key reads as an empty string, so the isNull test makes a number whose key is
        // empty still get it written.
        if (rows.value(2).toString() == key && !rows.value(2).isNull())
            continue;
        update.addBindValue(key);
        update.addBindValue(rows.value(0));
        if (!update.exec())
            return failed(update.lastError());
    }
    // The reading statement is finished before the commit, so it no longer holds the rows it read.
    rows.finish();
    if (!db.commit())
        return failed(db.lastError());
    return true;
}

void CallStore::setFormatting(bool on)
{
    m_numbers.setFormatting(on);
    // Cached shown forms were made under the old formatting; until the list is keyed again,
    // listedNumberShown falls back to display.
    m_listedShown.clear();
}

QString CallStore::listedNumberShown(const QString& number) const
{
    const auto shown = m_listedShown.constFind(number);
    return shown != m_listedShown.cend() ? *shown : m_numbers.display(number);
}

LoggedCall CallStore::described(LoggedCall call) const
{
    // Only empty fields are filled, so a shown number or place the caller already set is kept.
    if (call.shownNumber.isEmpty())
        call.shownNumber = m_numbers.display(call.number);
    if (call.place.isEmpty())
        call.place = m_numbers.place(call.number);
    return call;
}

void CallStore::importUnsaved()
{
    const QString sideFile = UnsavedCalls::pathFor(m_db.path());
    QFileInfo info(sideFile);
    // A link whose target is missing still counts as present, so it is read and reported instead
    // of passed over.
    if (!info.exists() && !info.isSymLink())
        return;
    const UnsavedCalls::Contents contents = UnsavedCalls::read(sideFile);
    if (!contents.error.isEmpty()) { // another user's file, say: its calls are still there to add
        // Marks the file as unread so keepHeldCalls never writes over the calls still waiting in
        // it.
        m_sideFileUnread = true;
        emit storeFailed(QStringLiteral("Cannot read the calls kept in %1: %2.\nThey stay in that file; make "
                                        "it a readable file of yours and start Nimbrel again to add them.")
                             .arg(sideFile, contents.error));
        return;
    }
    // All or nothing, and the file goes only once its calls are in: a kill meanwhile loses none, and a
    // call already stored (the run was killed as the database took it) is not added twice.
    QSqlDatabase db = m_db.handle();
    QSqlError failure;
    // A failed begin leaves written false: the loop then skips every entry and the rollback branch
    // keeps the file.
    bool written = db.transaction();
    int added = 0;
    for (const UnsavedCalls::Entry& entry : contents.entries) {
        // The same cleaning logCall applies, so hasRow compares with the row as it would have been
        // stored.
        LoggedCall call{entry.call.dateTime, CallRules::printable(entry.call.number),
                        CallRules::printable(entry.call.name)};
        call.blocked = entry.call.blocked;
        CallRules::applyReasonWords(call.number, call.name);
        // After one failed write the remaining entries are skipped, not tried.
        if (!written || hasRow(call))
            continue;
        // A late line rewrites its row only when that row is still the call it was written as; any other
        // row id is no business of this file's, and the call is added as a new one.
        const bool update = entry.rowId > 0 && hasRow(entry.logged, entry.rowId);
        // With update true, write rewrites row entry.rowId; otherwise the call is inserted as a
        // new row.
        Unsaved pending{++m_nextSerial, call, update, entry.rowId, entry.logged};
        written = write(pending, &failure);
        // added counts entries handed to write, not entries read: calls found already stored are
        // not counted.
        ++added;
    }
    if (written && db.commit()) {
        if (contents.badLines.isEmpty()) {
            QFile::remove(sideFile);
            return;
        }
        // The bad lines are set aside under .unreadable, replacing any earlier such file, so the
        // next start does not add the good lines a second time.
        const QString aside = sideFile + QStringLiteral(".unreadable");
        QFile::remove(aside);
        QFile::rename(sideFile, aside);
        emit storeFailed(QStringLiteral("%1 calls kept from an earlier run were added to %2, but %3 lines of "
                                        "%4 are not calls; the file is kept as %5 for you to look at.")
                             .arg(added)
                             .arg(m_db.path())
                             .arg(contents.badLines.size())
                             .arg(sideFile, aside));
        return;
    }
    db.rollback();
    // The raw bytes are kept so keepHeldCalls writes them back ahead of this run's calls, instead
    // of a fresh header, and they stay in the side file.
    m_earlierSideFile = contents.bytes;
    // They stay in the side file for the next start; the calls of this run are saved as usual.
    emit storeFailed(
        QStringLiteral("Cannot add the %1 calls kept in %2 to %3: %4.\nThey stay in that file, and "
                       "the next start adds them.")
            .arg(contents.entries.size())
            .arg(sideFile, m_db.path(),
                 SqliteDatabase::describe(failure.isValid() ? failure : db.lastError())));
}

// A rowId above 0 also pins the row; a failed query counts as no row, so the call is written
// rather than dropped.
bool CallStore::hasRow(const LoggedCall& call, qint64 rowId)
{
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("SELECT 1 FROM PhoneCalls WHERE datetime = ? AND number = ? AND name = ?")
                  + (rowId > 0 ? QStringLiteral(" AND rowid = ?") : QString()));
    query.addBindValue(call.dateTime.toString(CallSchema::kDateTimeFormat));
    query.addBindValue(call.number);
    query.addBindValue(call.name);
    if (rowId > 0)
        query.addBindValue(rowId);
    return query.exec() && query.next();
}

void CallStore::closeCallDatabase()
{
    // finishClosing clears m_closing once flushUnsaved has written everything; if it is still set,
    // a write failed and the two timers take over.
    m_closing = true;
    flushUnsaved();
    if (!m_closing)
        return; // every call written, closed
    m_retryTimer->start(kClosingRetryMs);
    m_closingBound->start(kClosingBoundMs);
}

void CallStore::keepHeldCalls()
{
    // Nothing is done when nothing is queued and the side file holds none of this run's calls, or
    // when an unreadable file from an earlier run must be left as it is.
    if (m_sideFileUnread || (m_unsaved.isEmpty() && !m_inSideFile))
        return;
    QList<UnsavedCalls::Entry> entries;
    for (const Unsaved& pending : std::as_const(m_unsaved))
        entries << UnsavedCalls::Entry{pending.call, pending.inserted ? pending.rowId : 0, pending.logged};
    const QString sideFile = UnsavedCalls::pathFor(m_db.path());
    bool kept = true;
    // With nothing queued and no earlier contents the file is removed, and a file already gone
    // counts as kept.
    if (entries.isEmpty() && m_earlierSideFile.isEmpty())
        kept = QFile::remove(sideFile) || !QFileInfo::exists(sideFile);
    else
        kept = PlainFile::write(sideFile,
                                (m_earlierSideFile.isEmpty() ? UnsavedCalls::header() : m_earlierSideFile)
                                    + UnsavedCalls::lines(entries),
                                &m_sideFileError);
    // After a failed write m_inSideFile keeps its old value, so a later call still tries to bring
    // the file up to date.
    m_inSideFile = kept ? !entries.isEmpty() : m_inSideFile;
    if (kept)
        m_sideFileError.clear();
}

QString CallStore::keepInSideFile()
{
    keepHeldCalls();
    const QString sideFile = UnsavedCalls::pathFor(m_db.path());
    const QString reason = m_sideFileUnread
                               ? QStringLiteral("it holds calls of an earlier run that cannot be read")
                               : m_sideFileError;
    const QString problem =
        reason.isEmpty()
            ? QStringLiteral("Nimbrel could not write %1 call(s) to %2 (%3); they are kept in %4 and added "
                             "to the database at the next start.")
                  .arg(m_unsaved.size())
                  .arg(m_db.path(), m_lastFailure, sideFile)
            : QStringLiteral("Nimbrel could not write %1 call(s) to %2 (%3), nor to %4 (%5); they are lost.")
                  .arg(m_unsaved.size())
                  .arg(m_db.path(), m_lastFailure, sideFile, reason);
    // The queue is dropped whether or not the side file took it: finishClosing follows and nothing
    // retries.
    m_unsaved.clear();
    return problem;
}

void CallStore::finishClosing(const QString& problem)
{
    m_retryTimer->stop();
    m_closingBound->stop();
    m_closing = false;
    m_db.close();
    emit closed(problem);
}

// First the exact key or the number as written; failing that, the received digits as a local
// number, ending a key in the user's own area. Example: local digits 5551234 bind "1234" for the
// index and ownKeyStart() followed by "*5551234" for GLOB; one distinct key is a match, while none
// or two give no match.
std::optional<CallerMatch> CallStore::lookupCaller(const QString& received)
{
    const QString key = m_numbers.key(received);
    if (std::optional<CallerMatch> match = firstWithKey(key, received, 0))
        return match;
    const QString local = m_numbers.localDigits(received);
    if (local.isEmpty())
        return std::nullopt;
    QSqlQuery query(m_db.handle());
    // LIMIT 2 is enough to tell one candidate from several.
    query.prepare(QStringLiteral("SELECT DISTINCT %1 FROM UsersList WHERE %2 = ? AND %1 GLOB ? LIMIT 2")
                      .arg(CallSchema::kNumberKeyField, CallSchema::kNumberEnd));
    query.addBindValue(local.right(4));
    query.addBindValue(m_numbers.ownKeyStart() + QLatin1Char('*') + local);
    if (!query.exec()) {
        reportFailure(QStringLiteral("look up %1 in the phone list").arg(received.trimmed()),
                      query.lastError());
        return std::nullopt;
    }
    QStringList candidates;
    while (query.next())
        candidates << query.value(0).toString();
    return candidates.size() == 1 ? firstWithKey(candidates.first(), QString(), 0) : std::nullopt;
}

std::optional<CallerMatch> CallStore::listedAs(const QString& number, qint64 except)
{
    // except is a row id to leave out of the search.
    return firstWithKey(m_numbers.key(number), number, except);
}

std::optional<CallerMatch> CallStore::firstWithKey(const QString& key, const QString& text, qint64 except)
{
    if (key.isEmpty())
        return std::nullopt; // a reason code or a name: no number to find
    QSqlQuery query(m_db.handle());
    // Matches the stored key or the number exactly as written, trimmed; ORDER BY rowid lets the
    // earliest listed entry win when several share a number.
    query.prepare(QStringLiteral("SELECT Name, sound, rowid FROM UsersList WHERE (%1 = ? OR number = ?) "
                                 "AND rowid <> ? ORDER BY rowid LIMIT 1")
                      .arg(CallSchema::kNumberKeyField));
    query.addBindValue(key);
    query.addBindValue(text.trimmed());
    query.addBindValue(except);
    if (!query.exec()) {
        reportFailure(QStringLiteral("look up %1 in the phone list").arg(text.trimmed()), query.lastError());
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return CallerMatch{query.value(0).toString(), query.value(1).toBool(), query.value(2).toLongLong()};
}

LoggedCall CallStore::logCall(const QString& number, const QString& name, BlockAction blocked)
{
    QDateTime now = m_clock.now();
    // Milliseconds are dropped so the time equals what kDateTimeFormat stores, which is what
    // hasRow compares with.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    LoggedCall call{now, number, name};
    call.blocked = blocked;
    CallRules::applyReasonWords(call.number, call.name);
    // m_last keeps its own copy, with the serial that ties it to its entry in the queue.
    m_last = Unsaved{++m_nextSerial, call};
    m_unsaved.append(m_last);
    writeNewCalls();
    return m_last.call;
}

void CallStore::updateLastCall(const LoggedCall& call)
{
    m_last.call = call;
    // The latest call is still queued only while it is not inserted; then the change goes in with
    // its insert.
    for (Unsaved& pending : m_unsaved) {
        if (pending.serial == m_last.serial && !pending.inserted) {
            pending.call = call; // not written yet: it will be written as it now stands
            writeNewCalls();
            return;
        }
    }
    // Already written: a second entry, marked inserted, rewrites its row by the rowId that write
    // recorded.
    m_unsaved.append(m_last);
    m_unsaved.last().inserted = true;
    writeNewCalls();
}

bool CallStore::write(Unsaved& pending, QSqlError* failure)
{
    QSqlQuery query(m_db.handle());
    if (pending.inserted) {
        query.prepare(QStringLiteral("UPDATE PhoneCalls SET number = ?, name = ?, %1 = ? WHERE rowid = ?")
                          .arg(CallSchema::kBlockedField));
        query.addBindValue(pending.call.number);
        query.addBindValue(pending.call.name);
        query.addBindValue(blockMark(pending.call));
        query.addBindValue(pending.rowId);
    } else {
        // One statement, so the new id and the row are one atomic step.
        query.prepare(
            QStringLiteral(
                "INSERT INTO PhoneCalls (id, datetime, number, name, %1) "
                "SELECT coalesce((SELECT id FROM PhoneCalls ORDER BY rowid DESC LIMIT 1), 0) + 1, ?, ?, ?, ?")
                .arg(CallSchema::kBlockedField));
        query.addBindValue(pending.call.dateTime.toString(CallSchema::kDateTimeFormat));
        query.addBindValue(pending.call.number);
        query.addBindValue(pending.call.name);
        query.addBindValue(blockMark(pending.call));
    }
    if (!query.exec()) {
        *failure = query.lastError();
        return false;
    }
    // After an insert the row id and the text as written are recorded; for the latest call m_last
    // learns them too, so updateLastCall can rewrite that row.
    if (!pending.inserted) {
        pending.rowId = query.lastInsertId().toLongLong();
        pending.logged = pending.call;
        if (pending.serial == m_last.serial) {
            m_last.rowId = pending.rowId;
            m_last.logged = pending.call;
        }
    }
    return true;
}

QList<LoggedCall> CallStore::recentCalls(int count) const
{
    QList<LoggedCall> calls;
    QSqlQuery query(m_db.handle());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT datetime, number, name, %1 FROM PhoneCalls ORDER BY rowid DESC LIMIT ?")
            .arg(CallSchema::kBlockedField));
    query.addBindValue(count);
    if (!query.exec())
        return calls;
    while (query.next()) {
        LoggedCall call{QDateTime::fromString(query.value(0).toString(), CallSchema::kDateTimeFormat),
                        query.value(1).toString(), query.value(2).toString()};
        call.blocked = blockActionNamed(query.value(3).toString());
        // Rows come newest first and are prepended, so the list ends up oldest first.
        calls.prepend(described(call));
    }
    return calls;
}

void CallStore::holdWrites()
{
    // While writes are held, flushUnsaved only copies the queue into the side file; releaseWrites
    // flushes it.
    m_writesHeld = true;
}

void CallStore::releaseWrites()
{
    m_writesHeld = false;
    flushUnsaved();
}

void CallStore::writeNewCalls()
{
    // While the database refuses writes, a new call waits for the retry with the others instead of
    // holding the window for another busy wait.
    if (!m_failing)
        flushUnsaved();
    else
        keepHeldCalls();
}

// Writes queued calls oldest first, one statement each, outside any transaction; the first failure
// stops the loop so calls are stored in the order they came.
void CallStore::flushUnsaved()
{
    if (m_writesHeld) {
        keepHeldCalls();
        return;
    }
    while (!m_unsaved.isEmpty()) {
        // This error stands when the database is closed, so the report says why no write was
        // tried.
        QSqlError failure(QStringLiteral("the database is not open"));
        if (m_db.isOpen() && write(m_unsaved.first(), &failure)) {
            m_unsaved.removeFirst();
            continue;
        }
        const LoggedCall& call = m_unsaved.first().call;
        reportFailure(QStringLiteral("save the call from %1 (%2) of %3")
                          .arg(call.name, call.number, call.dateTime.toString(CallSchema::kDateTimeFormat)),
                      failure);
        m_lastFailure = SqliteDatabase::describe(failure);
        // A running timer is not restarted, so retries stay three seconds apart while calls keep
        // coming.
        if (!m_retryTimer->isActive())
            m_retryTimer->start(kRetryIntervalMs);
        keepHeldCalls();
        return;
    }
    // With the queue empty, keepHeldCalls brings the side file in line with it.
    keepHeldCalls();
    m_retryTimer->stop();
    if (m_failing) {
        m_failing = false;
        emit storeRecovered();
    }
    // A close that was waiting on failed writes completes here with no problem to report.
    if (m_closing)
        finishClosing({});
}

void CallStore::reportFailure(const QString& what, const QSqlError& failure)
{
    // Only the first failure of a run is reported; flushUnsaved ends the run and emits
    // storeRecovered once every call is written.
    if (m_failing)
        return;
    m_failing = true;
    const QString advice =
        SqliteDatabase::isDamage(failure)
            ? QStringLiteral("the file is damaged. ") + SqliteDatabase::recoveryAdvice(m_db.path())
            : QStringLiteral("check that the disk has room and that no other "
                             "program holds the file.");
    emit storeFailed(QStringLiteral("Cannot %1 in %2: %3.\nNimbrel keeps the calls it shows and saves them "
                                    "as soon as the database accepts them again; %4")
                         .arg(what, m_db.path(), SqliteDatabase::describe(failure), advice));
}
