#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One rule of the block list: what callers it matches, and whether it blocks them or lets them through.
struct BlockRule {
    enum class Match {
        Number,       // a number, however written (the phone list's key)
        Prefix,       // numbers that start with these digits, "1900" or "+1 900"
        Withheld,     // P, PRIVATE, ANONYMOUS
        OutOfArea,    // O, OUT_OF_AREA
        NoCallerId,   // rings with no caller ID at all
        NameContains, // names that hold this text, without regard to case
    };
    qint64 rowId = 0;
    Match match = Match::Number;
    QString pattern = {}; // the number, prefix or text; empty where the match needs none
    bool allow = false;
    QString note = {};
    QDateTime added = {};
    qint64 matches = 0;
    QDateTime lastMatch = {};

    static bool needsPattern(Match match)
    {
        return match == Match::Number || match == Match::Prefix || match == Match::NameContains;
    }
    // As a list shows it: "3125550199", "numbers starting 1900", "withheld callers", "names with "V2"".
    QString matchText() const;
};

// The kinds' names as the table and the CSV files keep them: "number", "prefix", "withheld", "out of area",
// "no caller id", "name".
QString matchName(BlockRule::Match match);
std::optional<BlockRule::Match> matchNamed(const QString& name);
