/*
 * Maps each match kind to the name kept in the table and the CSV files, and back, and words a rule
 * as the list shows it. kNames is the one table both directions read, so a kind missing from it
 * gets an empty name and cannot be read back.
 */
#include "BlockRule.h"

namespace
{

constexpr std::pair<BlockRule::Match, const char*> kNames[] = {
    {BlockRule::Match::Number, "number"},           {BlockRule::Match::Prefix, "prefix"},
    {BlockRule::Match::Withheld, "withheld"},       {BlockRule::Match::OutOfArea, "out of area"},
    {BlockRule::Match::NoCallerId, "no caller id"}, {BlockRule::Match::NameContains, "name"},
};

} // namespace

QString matchName(BlockRule::Match match)
{
    for (const auto& [each, name] : kNames) {
        if (each == match)
            return QString::fromLatin1(name);
    }
    return {};
}

// Trims the name and ignores case, so " Out Of Area " gives OutOfArea; any other text gives
// nullopt.
std::optional<BlockRule::Match> matchNamed(const QString& name)
{
    for (const auto& [each, named] : kNames) {
        if (name.trimmed().compare(QLatin1String(named), Qt::CaseInsensitive) == 0)
            return each;
    }
    return std::nullopt;
}

QString BlockRule::matchText() const
{
    switch (match) {
    case Match::Number:
        return pattern;
    case Match::Prefix:
        return QStringLiteral("numbers starting %1").arg(pattern);
    case Match::Withheld:
        return QStringLiteral("withheld callers");
    case Match::OutOfArea:
        return QStringLiteral("out-of-area callers");
    case Match::NoCallerId:
        return QStringLiteral("calls without caller ID");
    case Match::NameContains:
        return QStringLiteral("names with \"%1\"").arg(pattern);
    }
    // Reached only when match holds a value outside the enum.
    return pattern;
}
