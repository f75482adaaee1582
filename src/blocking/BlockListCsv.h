#pragma once

#include "BlockRule.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// The block list as a CSV file, in the columns callattendant keeps its lists in: "phone_no", "name" and
// "reason", with Nimbrel's "kind" beside them ("block" or "allow", then the match where it is not a number:
// "block prefix", "allow name", "block withheld"). A file without a kind column, as callattendant writes
// its blocked list, blocks the numbers it holds. Fields are quoted where they hold a comma, a quote or a
// line end (RFC 4180).
namespace BlockListCsv
{

QByteArray write(const QList<BlockRule>& rules);

struct Contents {
    QList<BlockRule> rules;
    QStringList badLines; // "row 4: ...", for rows that are no rule, counting the header
};
Contents read(const QByteArray& bytes);

} // namespace BlockListCsv
