/*
 * Decides whether a caller is blocked or allowed from the BlockRules table, and changes that
 * table. load reads the table into two in-memory sides, allow and block, keyed by each rule's
 * normalised pattern, and reads again only when the store's path or region changes or an update or
 * removal clears m_loadedFor. judge tries the allow side, then the phone-list exception, then the
 * block side, and counts a match later on the event loop. add, update and remove check through
 * checkRule and refuse while the store holds writes.
 */
#include "BlockList.h"

#include "BlockListCsv.h"
#include "CallRules.h"
#include "CallSchema.h"
#include "CallStore.h"
#include "Clock.h"
#include "PlainFile.h"
#include "SqliteDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace
{

// How sources say a caller withheld the number, or is out of their area: the modem codes, the words NCID
// servers pass on, and the words Nimbrel logs (and serves) in their place.
const QStringList kWithheld = {QStringLiteral("P"), QStringLiteral("PRIVATE"), QStringLiteral("ANONYMOUS"),
                               QStringLiteral("WITHHELD"), QStringLiteral("BLOCKED")};
const QStringList kOutOfArea = {QStringLiteral("O"), QStringLiteral("OUT_OF_AREA"),
                                QStringLiteral("OUT-OF-AREA"), QStringLiteral("UNAVAILABLE")};
const QStringList kNothing = {QString(), QStringLiteral("-"), QStringLiteral("NO NUMBER"),
                              QStringLiteral("NO NAME"), QStringLiteral("UNKNOWN CALLER")};

// "+1 (900)" becomes "+1900", "1-900" becomes "1900"; empty when the text is no start of a number.
QString prefixForm(const QString& text)
{
    QString form;
    // Keeps digits and a '+' placed before any digit; spaces, brackets, dashes, dots and slashes
    // are dropped, and any other character rejects the whole text, e.g. "1-800-FLOWERS" gives
    // empty.
    for (const QChar c : text.trimmed()) {
        if (c.isDigit())
            form += c;
        else if (c == QLatin1Char('+') && form.isEmpty())
            form += c;
        else if (!QStringLiteral(" ()-./").contains(c))
            return {};
    }
    // Needs at least one digit: form.size() is compared with 1 when the form starts with '+' and
    // with 0 otherwise, so "+" alone gives empty while "+1" passes.
    return form.size() > form.startsWith(QLatin1Char('+')) ? form : QString();
}

} // namespace

BlockList::BlockList(CallStore& store, Clock& clock)
    : m_store(store)
    , m_clock(clock)
{
}

BlockList::Verdict BlockList::judge(const Caller& caller)
{
    load();
    Verdict verdict;
    // An allow rule wins over everything; failing that, a caller on the phone list is let through
    // when m_allowPhoneList is set, before any block rule is tried and with no rule id, so nothing
    // is counted.
    if (const std::optional<qint64> allowed = match(m_allow, caller))
        verdict = {false, *allowed};
    else if (caller.listed && m_allowPhoneList)
        return {};
    else if (const std::optional<qint64> blocked = match(m_block, caller))
        verdict = {true, *blocked};
    if (verdict.ruleId)
        QTimer::singleShot(0, &m_counts, [this, rowId = verdict.ruleId] { count(rowId); });
    return verdict;
}

std::optional<qint64> BlockList::match(const Side& side, const Caller& caller) const
{
    // Compares trimmed, upper-cased text with the word lists, so "anonymous " matches "ANONYMOUS".
    const QString number = caller.number.trimmed().toUpper();
    const QString name = caller.name.trimmed().toUpper();
    const bool noNumber = kNothing.contains(number);
    const auto either = [&](const QStringList& words) {
        // The name is checked against the words only when the number itself says there is none,
        // e.g. number "-" with name "PRIVATE" counts as withheld.
        return words.contains(number) || (noNumber && words.contains(name));
    };
    // The order of tests decides which rule wins: withheld, out of area, no caller ID, the exact
    // number, number prefixes, then names.
    if (side.withheld && either(kWithheld))
        return side.withheld;
    if (side.outOfArea && either(kOutOfArea))
        return side.outOfArea;
    if (side.noCallerId && noNumber && kNothing.contains(name))
        return side.noCallerId;
    // Numbers and prefixes are tried only when the store can key the number; text it cannot key
    // goes straight to the name rules.
    if (const QString key = m_store.numbers().key(caller.number); !key.isEmpty()) {
        if (const auto found = side.numbers.constFind(key); found != side.numbers.constEnd())
            return *found;
        // The key ("+19005551234") and the digits as sent ("9005551234") against prefixes written with
        // or without the country code.
        const QString sent = prefixForm(caller.number);
        for (const QString& form : {key, key.mid(key.startsWith(QLatin1Char('+'))), sent,
                                    sent.mid(sent.startsWith(QLatin1Char('+')))}) {
            // Tries each form's leading parts from one character up, so within a form the shortest
            // listed prefix decides: with prefixes "+1" and "+1900", "+19005551234" matches "+1"
            // at length 2.
            for (qsizetype length = 1; length <= form.size(); ++length) {
                if (const auto found = side.prefixes.constFind(form.left(length));
                    found != side.prefixes.constEnd())
                    return *found;
            }
        }
    }
    if (!caller.name.isEmpty()) {
        const QString folded = caller.name.toLower();
        // Name rules hold lower-cased text, from keyOf, and match anywhere in the lower-cased
        // name, in the order they were added.
        for (const auto& [text, rowId] : side.names) {
            if (folded.contains(text))
                return rowId;
        }
    }
    return std::nullopt;
}

QString BlockList::keyOf(BlockRule::Match match, const QString& pattern) const
{
    // Each kind's key is what remember stores and match looks up: the store's number key, the
    // prefix form, or lower-cased text.
    switch (match) {
    case BlockRule::Match::Number:
        return m_store.numbers().key(pattern);
    case BlockRule::Match::Prefix:
        return prefixForm(pattern);
    default:
        return pattern.toLower();
    }
}

QString BlockList::cacheKey() const
{
    // Number keys depend on the store's region, so a change of database file or of region makes
    // the cached keys stale.
    return m_store.path() + QLatin1Char('\n') + m_store.numbers().region();
}

void BlockList::load() const
{
    if (m_loadedFor == cacheKey())
        return;
    // Cleared first: while the table cannot be read, no rule allows or blocks anything.
    m_allow.clear();
    m_block.clear();
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid, kind, pattern, allow FROM BlockRules ORDER BY rowid")))
        return; // read again at the next call; the window says why the rules cannot be read
    while (query.next()) {
        // Another program's kind of rule: the window shows it, nothing matches it.
        if (const std::optional<BlockRule::Match> kind = matchNamed(query.value(1).toString()))
            remember(*kind, query.value(2).toString(), query.value(3).toBool(), query.value(0).toLongLong());
    }
    m_loadedFor = cacheKey();
}

// Of two rules alike the one added first keeps deciding, so a rule is remembered in the order of adding.
void BlockList::remember(BlockRule::Match kind, const QString& pattern, bool allow, qint64 rowId) const
{
    Side& side = allow ? m_allow : m_block;
    const QString key = keyOf(kind, pattern);
    // Sets the single rule id of a kind without a pattern only once, so a later duplicate leaves
    // the first id in place.
    const auto keep = [rowId](qint64& held) { held = held ? held : rowId; };
    switch (kind) {
    case BlockRule::Match::Number:
        if (!side.numbers.contains(key))
            side.numbers.insert(key, rowId);
        break;
    case BlockRule::Match::Prefix:
        if (!side.prefixes.contains(key))
            side.prefixes.insert(key, rowId);
        break;
    case BlockRule::Match::Withheld:
        keep(side.withheld);
        break;
    case BlockRule::Match::OutOfArea:
        keep(side.outOfArea);
        break;
    case BlockRule::Match::NoCallerId:
        keep(side.noCallerId);
        break;
    case BlockRule::Match::NameContains:
        side.names.append({key, rowId});
        break;
    }
}

qint64 BlockList::ruleAlike(BlockRule::Match kind, const QString& key, qint64 except) const
{
    load();
    // Searches the allow side, then the block side, and returns the first rule with the same kind
    // and key that is not the one being edited (except); 0 means none.
    for (const Side* side : {&m_allow, &m_block}) {
        qint64 found = 0;
        switch (kind) {
        case BlockRule::Match::Number:
            found = side->numbers.value(key);
            break;
        case BlockRule::Match::Prefix:
            found = side->prefixes.value(key);
            break;
        case BlockRule::Match::Withheld:
            found = side->withheld;
            break;
        case BlockRule::Match::OutOfArea:
            found = side->outOfArea;
            break;
        case BlockRule::Match::NoCallerId:
            found = side->noCallerId;
            break;
        case BlockRule::Match::NameContains:
            for (const auto& [text, rowId] : side->names) {
                // For names, the last alike entry other than except is taken, since the list may
                // hold duplicates, except itself among them.
                if (text == key && rowId != except)
                    found = rowId;
            }
            break;
        }
        // A map or single id equal to except is passed over here, so an edited rule does not clash
        // with itself, and the other side is still searched.
        if (found && found != except)
            return found;
    }
    return 0;
}

namespace
{

BlockRule ruleOf(const QSqlQuery& query)
{
    BlockRule rule;
    rule.rowId = query.value(0).toLongLong();
    // An unknown kind is read as a Number rule, so the window can still list it.
    rule.match = matchNamed(query.value(1).toString()).value_or(BlockRule::Match::Number);
    rule.pattern = query.value(2).toString();
    rule.allow = query.value(3).toBool();
    rule.note = query.value(4).toString();
    rule.added = QDateTime::fromString(query.value(5).toString(), CallSchema::kDateTimeFormat);
    rule.matches = query.value(6).toLongLong();
    rule.lastMatch = QDateTime::fromString(query.value(7).toString(), CallSchema::kDateTimeFormat);
    return rule;
}

const QString kSelectRules =
    QStringLiteral("SELECT rowid, kind, pattern, allow, note, added, matches, lastmatch FROM BlockRules");

} // namespace

QList<BlockRule> BlockList::rules(QString* error) const
{
    QSqlQuery query(m_store.database());
    query.setForwardOnly(true);
    QList<BlockRule> rules;
    if (!query.exec(kSelectRules + QStringLiteral(" ORDER BY rowid DESC"))) {
        *error = QStringLiteral("Cannot read the block list from %1: %2.")
                     .arg(m_store.path(), SqliteDatabase::describe(query.lastError()));
        return rules;
    }
    while (query.next())
        rules << ruleOf(query);
    return rules;
}

std::optional<BlockRule> BlockList::rule(qint64 rowId) const
{
    QSqlQuery query(m_store.database());
    query.prepare(kSelectRules + QStringLiteral(" WHERE rowid = ?"));
    query.addBindValue(rowId);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return ruleOf(query);
}

std::optional<BlockRule> BlockList::blockingNumber(const QString& number) const
{
    load();
    const QString key = m_store.numbers().key(number);
    const auto found = m_block.numbers.constFind(key);
    // Only exact number rules on the block side are consulted; prefixes, names and allow rules are
    // not.
    return key.isEmpty() || found == m_block.numbers.constEnd() ? std::nullopt : rule(*found);
}

bool BlockList::checkRule(BlockRule& rule, QString* error) const
{
    // Kinds without a pattern store an empty one; the others keep their pattern after
    // CallRules::printable, trimmed, and the note goes through printable too.
    rule.pattern =
        BlockRule::needsPattern(rule.match) ? CallRules::printable(rule.pattern).trimmed() : QString();
    rule.note = CallRules::printable(rule.note);
    const QString key = keyOf(rule.match, rule.pattern);
    // A pattern that keys to empty is refused: an empty pattern asks for one; otherwise the text
    // is no number or prefix, e.g. "1-800-FLOWERS" as a prefix.
    if (BlockRule::needsPattern(rule.match) && key.isEmpty()) {
        *error = rule.pattern.isEmpty()
                     ? QStringLiteral("Type the %1 the rule is for.").arg(matchName(rule.match))
                     : QStringLiteral("\"%1\" is not a phone number, nor the start of one.\nType its digits; "
                                      "spaces, dashes, brackets and a leading + may stay.")
                           .arg(rule.pattern);
        return false;
    }
    // The list in memory knows every rule's key: no rule of the table is read and keyed again.
    const qint64 alike = ruleAlike(rule.match, key, rule.rowId);
    // Read again by row id so that the message can say whether the clashing rule allows or blocks,
    // and what it matches.
    if (const std::optional<BlockRule> other = alike ? this->rule(alike) : std::nullopt) {
        *error =
            QStringLiteral("The block list already %1 %2.\nChange that rule instead.")
                .arg(other->allow ? QStringLiteral("allows") : QStringLiteral("blocks"), other->matchText());
        return false;
    }
    return true;
}

bool BlockList::canChange(const QString& what, QString* error) const
{
    if (!m_store.writesHeld())
        return true;
    *error = QStringLiteral("Cannot %1 now: calls are being deleted in Calls Database, and the block list "
                            "can change only when that has finished.\nTry again then; nothing was changed.")
                 .arg(what);
    return false;
}

bool BlockList::run(QSqlQuery& query, const QString& what, QString* error)
{
    if (query.exec())
        return true;
    *error = QStringLiteral("Cannot %1 in the block list of %2: %3.\nThe block list has been left as it was.")
                 .arg(what, m_store.path(), SqliteDatabase::describe(query.lastError()));
    return false;
}

qint64 BlockList::add(BlockRule rule, QString* error)
{
    // Reset so that ruleAlike treats no stored rule as the one being edited.
    rule.rowId = 0;
    if (!checkRule(rule, error) || !canChange(QStringLiteral("add the rule"), error))
        return 0;
    QSqlQuery query(m_store.database());
    query.prepare(QStringLiteral(
        "INSERT INTO BlockRules (kind, pattern, allow, note, added, matches) VALUES (?, ?, ?, ?, ?, 0)"));
    query.addBindValue(matchName(rule.match));
    query.addBindValue(rule.pattern);
    query.addBindValue(rule.allow);
    query.addBindValue(rule.note);
    query.addBindValue(m_clock.now().toString(CallSchema::kDateTimeFormat));
    if (!run(query, QStringLiteral("add the rule for %1").arg(rule.matchText()), error))
        return 0;
    // Kept in memory as it is added, so that adding a file's thousands of rules never reads the list again.
    const qint64 rowId = query.lastInsertId().toLongLong();
    remember(rule.match, rule.pattern, rule.allow, rowId);
    return rowId;
}

bool BlockList::update(const BlockRule& changed, QString* error)
{
    BlockRule rule = changed;
    if (!checkRule(rule, error) || !canChange(QStringLiteral("change the rule"), error))
        return false;
    QSqlQuery query(m_store.database());
    query.prepare(
        QStringLiteral("UPDATE BlockRules SET kind = ?, pattern = ?, allow = ?, note = ? WHERE rowid = ?"));
    query.addBindValue(matchName(rule.match));
    query.addBindValue(rule.pattern);
    query.addBindValue(rule.allow);
    query.addBindValue(rule.note);
    query.addBindValue(rule.rowId);
    // Cleared before the query runs, so even a failed update reads the whole table again at the
    // next use.
    m_loadedFor.clear(); // read again: the rule may have moved to the other side
    if (!run(query, QStringLiteral("change the rule for %1").arg(rule.matchText()), error))
        return false;
    // Zero rows affected means the rule was removed in the meantime; the query itself succeeded.
    if (query.numRowsAffected() == 1)
        return true;
    *error =
        QStringLiteral("The rule for %1 is no longer in the block list; add it again.").arg(rule.matchText());
    return false;
}

bool BlockList::remove(qint64 rowId, QString* error)
{
    if (!canChange(QStringLiteral("remove the rule"), error))
        return false;
    QSqlQuery query(m_store.database());
    query.prepare(QStringLiteral("DELETE FROM BlockRules WHERE rowid = ?"));
    query.addBindValue(rowId);
    // The cache is dropped rather than edited, since a removed rule's key may be shared by a later
    // duplicate that must then take over.
    m_loadedFor.clear();
    return run(query, QStringLiteral("remove the rule"), error);
}

// A count that cannot be written is only a count: the call itself is judged and logged as usual.
void BlockList::count(qint64 rowId)
{
    if (m_store.writesHeld())
        return;
    QSqlQuery query(m_store.database());
    query.prepare(QStringLiteral(
        "UPDATE BlockRules SET matches = coalesce(matches, 0) + 1, lastmatch = ? WHERE rowid = ?"));
    query.addBindValue(m_clock.now().toString(CallSchema::kDateTimeFormat));
    query.addBindValue(rowId);
    query.exec();
}

BlockRule BlockList::ruleToBlock(const QString& number, const QString& name) const
{
    const bool named = name != CallRules::kUnknownCaller && name != CallRules::kUnavailable
                       && name != CallRules::kBlocked && !name.isEmpty();
    BlockRule rule{0, BlockRule::Match::Number, number, false, named ? name : QString()};
    // Withheld and out-of-area numbers become those kinds; a number the store cannot key becomes a
    // name rule when a real name is known, else a no-caller-ID rule.
    if (number == CallRules::kBlocked)
        rule.match = BlockRule::Match::Withheld;
    else if (number == CallRules::kUnavailable)
        rule.match = BlockRule::Match::OutOfArea;
    else if (m_store.numbers().key(number).isEmpty())
        rule = named ? BlockRule{0, BlockRule::Match::NameContains, name}
                     : BlockRule{0, BlockRule::Match::NoCallerId};
    return rule;
}

namespace
{

// A CSV file of rules: far larger than any list a person keeps.
constexpr qint64 kMaxCsvBytes = 16 * 1024 * 1024;

} // namespace

bool BlockList::importFile(const QString& path, int* added, QString* error)
{
    *added = 0;
    const std::optional<QByteArray> bytes = PlainFile::read(path, kMaxCsvBytes, error);
    if (!bytes) {
        *error = QStringLiteral("Cannot import %1: %2.\nNothing was added.").arg(path, *error);
        return false;
    }
    const BlockListCsv::Contents contents = BlockListCsv::read(*bytes);
    QStringList refused = contents.badLines;
    // Each rule goes through add, so the same checks and the held-writes refusal apply to every
    // rule, and earlier rules of the file count as duplicates for later ones.
    for (const BlockRule& rule : contents.rules) {
        QString why;
        if (add(rule, &why))
            ++*added;
        else
            refused << rule.matchText() + QStringLiteral(": ") + why.section(QLatin1Char('\n'), 0, 0);
    }
    // Returns true even when rules were refused; error then lists up to ten of them, with "..."
    // when there are more.
    error->clear();
    if (!refused.isEmpty())
        *error = QStringLiteral("%1 of the rules in %2 were not added:\n%3")
                     .arg(refused.size())
                     .arg(path, refused.mid(0, 10).join(QLatin1Char('\n'))
                                    + (refused.size() > 10 ? QStringLiteral("\n...") : QString()));
    return true;
}

bool BlockList::exportFile(const QString& path, QString* error) const
{
    const QList<BlockRule> all = rules(error);
    // rules() leaves error unchanged when it succeeds, so error must arrive empty for this test to
    // mean a failed read.
    if (!error->isEmpty())
        return false;
    if (PlainFile::write(path, BlockListCsv::write(all), error))
        return true;
    *error =
        QStringLiteral("Cannot export the block list to %1: %2.\nChoose another file.").arg(path, *error);
    return false;
}
