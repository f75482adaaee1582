/*
 * Turns block rules into CSV bytes and back. write emits a header row, then one row per rule, with
 * the kind column holding the verdict and, for rules that are not numbers, the match name. read
 * first splits the bytes into records with a small quote-aware scanner. It maps columns by their
 * header names when the first row holds "phone_no", and turns each row into a BlockRule. Rows it
 * cannot place are collected as bad lines, each with its row number.
 */
#include "BlockListCsv.h"

#include "CallRules.h"

namespace BlockListCsv
{

namespace
{

const QStringList kColumns = {QStringLiteral("phone_no"), QStringLiteral("name"), QStringLiteral("kind"),
                              QStringLiteral("reason")};

// Quotes a field only when it holds a comma, a quote or a line end, doubling each inner quote: say
// "hi" becomes "say ""hi""", while plain text passes unchanged.
QByteArray field(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    return '"' + bytes.replace('"', "\"\"") + '"';
}

// The records of the file, each a list of fields; a quoted field may hold line ends.
QList<QStringList> records(const QByteArray& bytes)
{
    QList<QStringList> records;
    QStringList record;
    QByteArray current;
    bool quoted = false;
    // Each field's bytes are turned into text by CallRules::textOf only after its quotes have been
    // resolved.
    const auto endField = [&] {
        record << CallRules::textOf(current);
        current.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Inside quotes, commas and line ends are kept as data. A doubled quote adds one quote and
        // skips the second; any other quote closes the quoting, so "a""b",c yields the fields a"b
        // and c.
        if (quoted) {
            if (c != '"')
                current += c;
            else if (i + 1 < bytes.size() && bytes[i + 1] == '"')
                current += bytes[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n') {
            endField();
            records << std::exchange(record, {});
        } else if (c != '\r') {
            current += c;
        }
    }
    // A last line without a line end still becomes a record, and a file ending in a line end adds
    // no empty one.
    if (!current.isEmpty() || !record.isEmpty()) {
        endField();
        records << record;
    }
    return records;
}

} // namespace

QByteArray write(const QList<BlockRule>& rules)
{
    QByteArray bytes = kColumns.join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (const BlockRule& rule : rules) {
        const bool isName = rule.match == BlockRule::Match::NameContains;
        QString kind = rule.allow ? QStringLiteral("allow") : QStringLiteral("block");
        // A number rule keeps a bare "block" or "allow", which read maps back to Number because
        // that kind has one word; other rules add the match name, as in "block out of area".
        if (rule.match != BlockRule::Match::Number)
            kind += QLatin1Char(' ') + matchName(rule.match);
        // A name rule's text goes in the name column with phone_no left empty; every other rule
        // puts its pattern in phone_no, which is empty for withheld and the like.
        bytes += field(isName ? QString() : rule.pattern) + ',' + field(isName ? rule.pattern : QString())
                 + ',' + field(kind) + ',' + field(rule.note) + "\r\n";
    }
    return bytes;
}

Contents read(const QByteArray& bytes)
{
    Contents contents;
    QList<QStringList> rows = records(bytes);
    // Columns by the header's names, in any order; without a header, in ours.
    QList<qsizetype> at = {0, 1, 2, 3};
    qsizetype lineNumber = 1;
    // The first row is a header only if one of its fields equals "phone_no", ignoring case but not
    // surrounding spaces. Columns it lacks become -1 and read as empty, so a header without kind
    // blocks numbers.
    if (!rows.isEmpty() && rows.first().contains(kColumns.first(), Qt::CaseInsensitive)) {
        const QStringList header = rows.takeFirst();
        for (qsizetype i = 0; i < kColumns.size(); ++i) {
            // A column named twice takes its last position, since the inner loop keeps overwriting
            // at[i].
            at[i] = -1;
            for (qsizetype j = 0; j < header.size(); ++j) {
                if (header[j].trimmed().compare(kColumns[i], Qt::CaseInsensitive) == 0)
                    at[i] = j;
            }
        }
        // Rows count from 1 including the header, so with a header the first rule is row 2; a
        // record holding quoted line ends counts as one row.
        ++lineNumber;
    }
    for (const QStringList& row : std::as_const(rows)) {
        const auto column = [&](int which) {
            return at[which] < 0 ? QString() : row.value(at[which]).trimmed();
        };
        const QString number = column(0), name = column(1), reason = column(3);
        // An empty kind means "block" by number. Otherwise the words are split on spaces: "allow
        // no caller id" gives the verdict "allow" and the match "no caller id".
        const QStringList kind = column(2).isEmpty() ? QStringList{QStringLiteral("block")}
                                                     : column(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const std::optional<BlockRule::Match> match = kind.size() == 1
                                                          ? std::optional(BlockRule::Match::Number)
                                                          : matchNamed(kind.mid(1).join(QLatin1Char(' ')));
        const bool allow = kind.first().compare(QLatin1String("allow"), Qt::CaseInsensitive) == 0;
        const bool verdict = allow || kind.first().compare(QLatin1String("block"), Qt::CaseInsensitive) == 0;
        // A row whose fields are all blank is skipped without a message, but it still counts
        // toward the row numbers.
        if (row.join(QString()).trimmed().isEmpty()) {
            ++lineNumber;
            continue;
        }
        // An unknown verdict word or match name makes the row a bad line, such as row 3: "drop
        // prefix" is no kind of rule.
        if (!match || !verdict) {
            contents.badLines
                << QStringLiteral("row %1: \"%2\" is no kind of rule").arg(lineNumber).arg(column(2));
        } else {
            const QString pattern = *match == BlockRule::Match::NameContains ? name : number;
            // callattendant names the caller of a number: kept as the note where no reason is given.
            const QString note = reason.isEmpty() && *match == BlockRule::Match::Number ? name : reason;
            // Rules come out with row 0, and with an empty pattern for the kinds that need none;
            // an empty pattern is not refused here.
            contents.rules << BlockRule{0, *match, BlockRule::needsPattern(*match) ? pattern : QString(),
                                        allow, note};
        }
        ++lineNumber;
    }
    return contents;
}

} // namespace BlockListCsv
