#pragma once

#include "BlockRule.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class CallStore;
class Clock;
class QSqlQuery;

// The block list: rules kept in the call database's BlockRules table, and the judgement of each call
// against them. An allow rule wins over a block rule; the phone list's callers are let through unless
// that is switched off; a call that no rule matches is let through. The rules are read into memory, keyed
// for the store's region, so a call is judged without reading the database while the phone rings.
class BlockList
{
public:
    BlockList(CallStore& store, Clock& clock);

    // The caller as the source sent it, and whether the phone list holds the number.
    struct Caller {
        QString number;
        QString name;
        bool listed = false;
    };
    struct Verdict {
        bool blocked = false;
        qint64 ruleId = 0; // the rule that decided; 0 for the phone list or no rule
    };
    // Judges the call, and counts it on the deciding rule once the call has gone its way: the count is a
    // write, which waits while another program holds the database.
    Verdict judge(const Caller& caller);
    void setAllowPhoneList(bool allow) { m_allowPhoneList = allow; }

    // Every rule, newest first.
    QList<BlockRule> rules(QString* error) const;
    std::optional<BlockRule> rule(qint64 rowId) const;
    // Adds the rule, its number or text stored as typed without control characters, and returns its row;
    // 0 with *error when it is refused: an empty pattern where one is needed, a number that is no number,
    // or a rule that is already in the list.
    qint64 add(BlockRule rule, QString* error);
    bool update(const BlockRule& rule, QString* error);
    bool remove(qint64 rowId, QString* error);
    // A rule that blocks this caller of the call log: its number, or the withheld, out-of-area or
    // number-less caller it stands for; the caller's name is its note.
    BlockRule ruleToBlock(const QString& number, const QString& name) const;
    // The rules of a CSV file, added; what was not added, and why, in *error. False when the file cannot
    // be read at all.
    bool importFile(const QString& path, int* added, QString* error);
    bool exportFile(const QString& path, QString* error) const;
    // The rule of the list that matches just this number, blocking, if there is one.
    std::optional<BlockRule> blockingNumber(const QString& number) const;

private:
    // The rules of one verdict, ready to match.
    struct Side {
        QHash<QString, qint64> numbers;          // by key
        QHash<QString, qint64> prefixes;         // "+1900" or "1900"
        QList<std::pair<QString, qint64>> names; // folded to lower case
        qint64 withheld = 0, outOfArea = 0, noCallerId = 0;
        void clear() { *this = Side(); }
    };
    // What makes two rules of a kind the same rule: a number's key, a prefix's digits, a text in lower case.
    QString keyOf(BlockRule::Match match, const QString& pattern) const;
    // What the rules in memory were read for: the database and the region that keys their numbers.
    QString cacheKey() const;
    void load() const;
    void remember(BlockRule::Match kind, const QString& pattern, bool allow, qint64 rowId) const;
    // The rule of this kind and key, other than `except`; 0 for none.
    qint64 ruleAlike(BlockRule::Match kind, const QString& key, qint64 except) const;
    std::optional<qint64> match(const Side& side, const Caller& caller) const;
    bool checkRule(BlockRule& rule, QString* error) const;
    bool canChange(const QString& what, QString* error) const;
    bool run(QSqlQuery& query, const QString& what, QString* error);
    void count(qint64 rowId);

    CallStore& m_store;
    Clock& m_clock;
    bool m_allowPhoneList = true;
    mutable Side m_allow, m_block;
    mutable QString m_loadedFor; // the database and region the rules were read for; empty: read again
    QObject m_counts;            // the counts still to write go with the list
};
