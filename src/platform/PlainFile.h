#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Files that other programs or users may have put in the program's place: read and written without ever
// following a symbolic link or blocking on a pipe, within a size bound.
namespace PlainFile
{

// The whole of a regular file of at most maxBytes; nothing, with *error (what is wrong and why), when it
// is missing, is a link, a pipe, a device or a folder, is larger, or cannot be read.
std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* error);
// Replaces the file by `bytes`, whole or not at all and synced to the disk before it returns: written to a
// new file beside it, then renamed into place, so a link in its place is replaced, never written through.
bool write(const QString& path, const QByteArray& bytes, QString* error);

} // namespace PlainFile
