/*
 * Reads and edits the phone list kept in the UsersList table of the call store's database. Each
 * edit turns the typed text into its stored form, then checks the sizes, whether the store is
 * holding writes, and whether the number is listed already, in that order, before one prepared
 * statement runs. run() turns a failed statement into a message for the user. Each entry's number
 * is also stored under a key from the store's numbers(), and keeps() compares by that key.
 * Failures come back as error text; a false return with no text means there was nothing to store.
 */
#include "PhoneList.h"

#include "CallRules.h"
#include "CallSchema.h"
#include "CallStore.h"
#include "SqliteDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace
{

// What an entry stores of the typed text. Pasted text can bring a line end or another control character
// along, which a caller's name never has once received, and which would split the calls' lines in a
// report; the number is compared without blanks at its ends.
struct TypedEntry {
    QString name;
    QString number;
};

TypedEntry storedForm(const QString& name, const QString& number)
{
    // Only the number is trimmed: blanks at the ends of a name are kept as typed.
    return {CallRules::printable(name), CallRules::printable(number).trimmed()};
}

} // namespace

PhoneList::PhoneList(CallStore& store)
    : m_store(store)
{
}

QList<PhoneListEntry> PhoneList::FillPhoneList(QString* error) const
{
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    QList<PhoneListEntry> entries;
    // Read in rowid order, so that the stable sort below leaves entries with equal lines in the
    // order of their rows.
    if (!query.exec(QStringLiteral("SELECT rowid, id, Name, number, sound FROM UsersList ORDER BY rowid"))) {
        *error = QStringLiteral("Cannot read the phone list: %1.")
                     .arg(SqliteDatabase::describe(query.lastError()));
        // On failure the list comes back empty with error set; an empty list and no error means an
        // empty table.
        return entries;
    }
    while (query.next()) {
        const QString number = query.value(3).toString();
        // Columns 0 to 4 follow the SELECT above; the last field is what the store shows for the
        // number.
        entries.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString(),
                        number, query.value(4).toBool(), m_store.listedNumberShown(number)});
    }
    // A stable sort on what each entry shows, ignoring case, so "bob" and "Bob" keep their rowid
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const PhoneListEntry& a, const PhoneListEntry& b) {
        return a.line().compare(b.line(), Qt::CaseInsensitive) < 0;
    });
    return entries;
}

bool PhoneList::canChange(const QString& what, QString* error) const
{
    // While the store holds its writes, every change is refused with a message, and nothing is
    // written.
    if (!m_store.writesHeld())
        return true;
    *error = QStringLiteral("Cannot %1 now: calls are being deleted in Calls Database, and the phone list "
                            "can change only when that has finished.\nPress the button again then; "
                            "nothing was changed.")
                 .arg(what);
    return false;
}

bool PhoneList::checkSizes(const QString& name, const QString& number, QString* error) const
{
    // Sizes are counted in QString characters after storedForm, so a trimmed number of exactly
    // kNumberSize passes.
    if (name.size() > CallSchema::kNameSize) {
        *error = QStringLiteral("The name is %1 characters long; a name can have at most %2.\n"
                                "Shorten it, then press the button again.")
                     .arg(name.size())
                     .arg(CallSchema::kNameSize);
        return false;
    }
    if (number.size() > CallSchema::kNumberSize) {
        *error = QStringLiteral("The number is %1 characters long; a number can have at most %2.\n"
                                "Shorten it, then press the button again.")
                     .arg(number.size())
                     .arg(CallSchema::kNumberSize);
        return false;
    }
    return true;
}

bool PhoneList::keeps(qint64 rowId, const QString& number) const
{
    // Two entries of one number, from an older list: each can still be renamed, keeping its number.
    QSqlQuery query(m_store.database());
    // Compares by the number's key, not its text: true only when this very row already holds the
    // number, so renaming it is not refused as a duplicate.
    query.prepare(QStringLiteral("SELECT 1 FROM UsersList WHERE rowid = ? AND %1 = ?")
                      .arg(CallSchema::kNumberKeyField));
    query.addBindValue(rowId);
    query.addBindValue(m_store.numbers().key(number));
    return query.exec() && query.next();
}

bool PhoneList::checkNotListed(const QString& number, qint64 except, const QString& outcome,
                               QString* error) const
{
    const std::optional<CallerMatch> listed = m_store.listedAs(number, except);
    // A number listed under another entry still passes when the row being edited already holds it;
    // an add passes 0 as except.
    if (!listed || keeps(except, number))
        return true;
    *error = QStringLiteral("%1 is already in the phone list as %2.\nClick that line to change it; %3")
                 .arg(m_store.numbers().display(number), listed->name, outcome);
    return false;
}

bool PhoneList::run(QSqlQuery& query, const QString& what, QString* error)
{
    if (query.exec())
        return true;
    *error = QStringLiteral("Cannot %1 in the phone list: %2.\nThe phone list has been left as it was.")
                 .arg(what, SqliteDatabase::describe(query.lastError()));
    return false;
}

bool PhoneList::AddPhoneListEntry(const QString& typedName, const QString& typedNumber, bool sound,
                                  QString* error)
{
    const auto [name, stored] = storedForm(typedName, typedNumber);
    // Empty text after storedForm makes no entry: false with error left unset.
    if (name.isEmpty() || stored.isEmpty())
        return false;
    if (!checkSizes(name, stored, error) || !canChange(QStringLiteral("add %1").arg(name), error)
        || !checkNotListed(stored, 0, QStringLiteral("nothing was added."), error))
        return false;
    QSqlQuery query(m_store.database());
    // The new id is one more than the id of the last row by rowid, not the largest id: with the
    // last row's id 7 the entry gets 8, and an empty table gives 1.
    query.prepare(
        QStringLiteral(
            "INSERT INTO UsersList (id, Name, number, sound, %1) "
            "SELECT coalesce((SELECT id FROM UsersList ORDER BY rowid DESC LIMIT 1), 0) + 1, ?, ?, ?, ?")
            .arg(CallSchema::kNumberKeyField));
    query.addBindValue(name);
    query.addBindValue(stored);
    query.addBindValue(sound);
    query.addBindValue(m_store.numbers().key(stored));
    return run(query, QStringLiteral("add %1").arg(name), error);
}

bool PhoneList::RemovePhoneListEntry(qint64 rowId, QString* error)
{
    if (!canChange(QStringLiteral("remove the entry"), error))
        return false;
    QSqlQuery query(m_store.database());
    // A rowid that is no longer there is not an error: the statement runs and deletes nothing.
    query.prepare(QStringLiteral("DELETE FROM UsersList WHERE rowid = ?"));
    query.addBindValue(rowId);
    return run(query, QStringLiteral("remove the entry"), error);
}

bool PhoneList::UpdatePhoneListEntry(qint64 rowId, const QString& typedName, const QString& typedNumber,
                                     bool sound, QString* error)
{
    const auto [name, stored] = storedForm(typedName, typedNumber);
    if (name.isEmpty() || stored.isEmpty() || !checkSizes(name, stored, error)
        || !canChange(QStringLiteral("update %1").arg(name), error)
        || !checkNotListed(stored, rowId, QStringLiteral("nothing was changed."), error))
        return false;
    QSqlQuery query(m_store.database());
    query.prepare(
        QStringLiteral("UPDATE UsersList SET Name = ?, number = ?, sound = ?, %1 = ? WHERE rowid = ?")
            .arg(CallSchema::kNumberKeyField));
    query.addBindValue(name);
    query.addBindValue(stored);
    query.addBindValue(sound);
    query.addBindValue(m_store.numbers().key(stored));
    query.addBindValue(rowId);
    if (!run(query, QStringLiteral("update %1").arg(name), error))
        return false;
    // The statement succeeded, so run() said nothing; no row changed means the rowid was removed
    // meanwhile.
    if (query.numRowsAffected() > 0)
        return true;
    *error = QStringLiteral("The entry you clicked is no longer in the phone list (it was removed), so "
                            "there is nothing to update.\nPress Add to store %1 as a new entry.")
                 .arg(name);
    return false;
}
