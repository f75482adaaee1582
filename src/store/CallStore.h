#pragma once

#include "LoggedCall.h"
#include "PhoneNumbers.h"
#include "SqliteDatabase.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class QSqlError;

struct CallerMatch {
    QString name;
    bool playDoorbell = false;
    qint64 rowId = 0;
};

// callerid.mdb: logging calls and looking up callers. A call is committed before logCall() returns, so
// what the user is shown survives a kill. When the database refuses a write the call is kept in memory,
// the failure is reported once, and the calls are written, in order, as soon as it accepts writes again.
// Meanwhile they are kept in a side file (UnsavedCalls) too, so a kill loses none; the next open adds
// what it holds, once, and reads it as input from outside: cleaned, bounded, links not followed.
class CallStore : public QObject
{
    Q_OBJECT
public:
    explicit CallStore(Clock& clock, QObject* parent = nullptr);
    ~CallStore() override;

    // Times of the close: how often the calls still owed are tried again, and for how long.
    static constexpr int kClosingRetryMs = 500;
    static constexpr int kClosingBoundMs = 5000;

    // Opens the file and adds the calls that an earlier run left in its side file.
    bool openCallDatabase(const QString& path, QString* error);
    // Closes the database once the calls it still owes are written, trying for kClosingBoundMs; what is
    // still unwritten then is kept in the side file. `closed` follows (at once when nothing is owed).
    void closeCallDatabase();
    bool isOpen() const { return m_db.isOpen(); }
    QString path() const { return m_db.path(); }
    QString connectionName() const { return m_db.connectionName(); }
    // The open database, for the operations of the phone list and the report.
    QSqlDatabase database() const { return m_db.handle(); }

    // The first phone-list entry, in the list's natural order, whose number is the received one however
    // either is written (its key, or the very text without its surrounding blanks); failing that, the one
    // entry of the region whose number ends with a local number received without its area code. Two
    // such entries are no match: naming the wrong caller is worse than naming none.
    std::optional<CallerMatch> lookupCaller(const QString& received);
    // The first entry whose number is this one however written, other than the row `except`.
    std::optional<CallerMatch> listedAs(const QString& number, qint64 except = 0);

    const PhoneNumbers& numbers() const { return m_numbers; }
    // A phone-list number as shown: read when the list was keyed, so a long list is shown at once.
    QString listedNumberShown(const QString& number) const;
    // The region whose numbering numbers are read in; a change keys the phone list again at once.
    bool setRegion(const QString& region, QString* error);
    void setFormatting(bool on);
    // Keys the entries whose key is missing or was made for another region or another number, as when
    // another program wrote them.
    bool keyPhoneList(QString* error);
    // The call with its number as shown and its place, where the source did not tell them.
    LoggedCall described(LoggedCall call) const;

    // Appends the call with number and name turned into the words that are stored and shown; returns it
    // as stored.
    // A call the block list stopped carries its mark.
    LoggedCall logCall(const QString& number, const QString& name, BlockAction blocked = BlockAction::None);
    // Rewrites the last logged call, for a caller-ID line that arrives after its call was logged.
    void updateLastCall(const LoggedCall& call);

    int unsavedCount() const { return int(m_unsaved.size()); }
    // The latest calls in PhoneCalls, oldest first; calls not yet written are not among them.
    QList<LoggedCall> recentCalls(int count) const;

    // While a long change of the table is under way on this connection (clearing calls), new calls are
    // kept in memory, shown as usual, and written when it ends, whether it was committed or rolled back.
    void holdWrites();
    void releaseWrites();
    bool writesHeld() const { return m_writesHeld; }

signals:
    void storeFailed(const QString& message);
    void storeRecovered();
    // The database is closed; `problem` says which calls could not be written and where they are kept.
    void closed(const QString& problem);

private:
    struct Unsaved {
        quint64 serial = 0;
        LoggedCall call;
        bool inserted = false; // only the rewrite of an inserted row is still owed
        qint64 rowId = 0;
        LoggedCall logged = {}; // the inserted row as it was written
    };

    bool write(Unsaved& pending, QSqlError* failure);
    void flushUnsaved();
    void writeNewCalls();
    void reportFailure(const QString& what, const QSqlError& failure);
    void importUnsaved();
    // Whether PhoneCalls holds the call; with a row id, whether that row is the call.
    bool hasRow(const LoggedCall& call, qint64 rowId = 0);
    void finishClosing(const QString& problem);
    // Brings the side file in line with the calls still owed: written and synced while any are owed,
    // removed once none are (unless it keeps calls of an earlier run that could not be added).
    void keepHeldCalls();
    QString keepInSideFile();

    std::optional<CallerMatch> firstWithKey(const QString& key, const QString& text, qint64 except);

    Clock& m_clock;
    SqliteDatabase m_db;
    PhoneNumbers m_numbers;
    QHash<QString, QString> m_listedShown;
    QList<Unsaved> m_unsaved;
    Unsaved m_last;
    quint64 m_nextSerial = 0;
    bool m_failing = false;
    bool m_writesHeld = false;
    bool m_closing = false;
    QString m_lastFailure;
    QByteArray m_earlierSideFile;  // the side file as an earlier run left it, while its calls cannot be added
    bool m_sideFileUnread = false; // it could not be read: never written over
    bool m_inSideFile = false;     // the side file holds calls of this run
    QString m_sideFileError;
    std::unique_ptr<ClockTimer> m_retryTimer;
    std::unique_ptr<ClockTimer> m_closingBound;
};
