#pragma once

#include "LoggedCall.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The plain-text file beside the call database that keeps the calls it would not take: written, and synced
// to the disk, as soon as a call is held back, so a kill loses none; rewritten as the database takes
// them. One call a line: date and time, number, name, the row id (0 for a new call) and, for a late line
// that rewrites a row, that row's number and name as first written; then a blocked call's mark; separated
// by tabs, each field percent-encoded where it holds a tab, a line end or a percent sign. The next start adds
// the calls and removes the file.
namespace UnsavedCalls
{

// Far more than the calls of any run that could not write its database; a larger file is not read.
inline constexpr qint64 kMaxBytes = 1024 * 1024;

struct Entry {
    LoggedCall call;
    qint64 rowId = 0;  // 0 for a new call
    LoggedCall logged; // with a row: that row as it was written, date and time included
};

QString pathFor(const QString& databasePath);
// The file's first line, saying what it is.
QByteArray header();
QByteArray lines(const QList<Entry>& entries);
// The entries of the file, and the lines that are not entries (kept for the user to look at).
struct Contents {
    QByteArray bytes;
    QList<Entry> entries;
    QStringList badLines;
    QString error; // why the file could not be read at all
};
Contents read(const QString& path);

} // namespace UnsavedCalls
