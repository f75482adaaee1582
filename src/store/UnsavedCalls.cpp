/*
 * Writes and reads the side-file lines that hold calls not yet in the database. Each call is one
 * line of tab-separated, percent-encoded fields; lines() and read() mirror each other's layout.
 * The row id decides whether the row's first-written number and name follow, and a block mark may
 * end the line. Reading is lenient line by line: comment lines starting with '#' are skipped, and
 * each malformed line goes to badLines instead of failing the whole file.
 */
#include "UnsavedCalls.h"

#include "CallSchema.h"
#include "PlainFile.h"

namespace UnsavedCalls
{

namespace
{

// Letters, digits and - . _ ~ are never encoded, and these extra characters stay readable too. A
// tab, line end, percent sign and every non-ASCII UTF-8 byte are encoded, so a field can never
// contain a separator.
const QByteArray kKeptAsText = " :-+()#*.,;'\"/";

QByteArray field(const QString& text)
{
    return text.toUtf8().toPercentEncoding(kKeptAsText);
}

QString text(const QByteArray& field)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field));
}

} // namespace

QString pathFor(const QString& databasePath)
{
    return databasePath + QStringLiteral(".unsaved");
}

QByteArray header()
{
    return "# Calls that Nimbrel could not write to its call database; the next start adds them.\n";
}

QByteArray lines(const QList<Entry>& entries)
{
    QByteArray lines;
    for (const Entry& entry : entries) {
        // Example: a blocked new call gives date, number, name, "0" and the block mark, five
        // fields. A row rewrite adds the row's number and name after its id.
        lines += field(entry.call.dateTime.toString(CallSchema::kDateTimeFormat)) + '\t'
                 + field(entry.call.number) + '\t' + field(entry.call.name) + '\t'
                 + QByteArray::number(entry.rowId);
        if (entry.rowId > 0)
            lines += '\t' + field(entry.logged.number) + '\t' + field(entry.logged.name);
        if (entry.call.blocked != BlockAction::None)
            lines += '\t' + field(blockActionName(entry.call.blocked));
        lines += '\n';
    }
    return lines;
}

Contents read(const QString& path)
{
    Contents contents;
    // A file that is missing, unreadable or over kMaxBytes yields only an error, with no entries.
    const std::optional<QByteArray> bytes = PlainFile::read(path, kMaxBytes, &contents.error);
    if (!bytes)
        return contents;
    contents.bytes = *bytes;
    for (const QByteArray& line : bytes->split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        bool rowIdRead = false;
        // With fewer than four fields, or a non-numeric fourth field, rowIdRead stays false and
        // the line is bad.
        const qint64 rowId = fields.size() >= 4 ? fields[3].toLongLong(&rowIdRead) : 0;
        const QDateTime dateTime =
            rowIdRead ? QDateTime::fromString(text(fields[0]), CallSchema::kDateTimeFormat) : QDateTime();
        // A new call has 4 fields and a row rewrite has 6. One more field is allowed only when it
        // names a block action.
        const qsizetype expected = rowId > 0 ? 6 : 4;
        const BlockAction blocked =
            fields.size() == expected + 1 ? blockActionNamed(text(fields.last())) : BlockAction::None;
        // An extra field that names no block action maps to None, so its field count fails the
        // check and the line is bad.
        if (!rowIdRead || rowId < 0 || !dateTime.isValid()
            || (fields.size() != expected && blocked == BlockAction::None)) {
            contents.badLines << QString::fromUtf8(line);
            continue;
        }
        // Only the number and name of the written row are stored, so entry.logged reuses the
        // call's date and time.
        Entry entry{LoggedCall{dateTime, text(fields[1]), text(fields[2])}, rowId, {}};
        entry.call.blocked = blocked;
        if (rowId > 0)
            entry.logged = LoggedCall{dateTime, text(fields[4]), text(fields[5])};
        contents.entries << entry;
    }
    return contents;
}

} // namespace UnsavedCalls
