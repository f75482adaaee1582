/*
 * Reads and writes small files with POSIX calls and refuses symbolic links. read accepts only a
 * regular file of at most maxBytes, and returns no value on any failure. write puts the bytes in
 * the path plus ".new", flushes them to disk, then renames that file over the target, so the
 * target holds either its old content or all of the new. Reasons for failure are given in *error.
 */
#include "PlainFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlainFile
{

namespace
{

QString systemReason()
{
    // Because of O_NOFOLLOW, opening a symbolic link fails with ELOOP, which is reported in plain
    // words.
    return errno == ELOOP ? QStringLiteral("it is a symbolic link") : QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return false;
        // When a write is interrupted, it is tried again without moving forward.
        done += std::max<ssize_t>(written, 0);
    }
    return true;
}

} // namespace

std::optional<QByteArray> read(const QString& path, qint64 maxBytes, QString* error)
{
    // O_NONBLOCK keeps open from waiting on a pipe; the S_ISREG test then refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemReason();
        return std::nullopt;
    }
    struct stat status {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &status) != 0) {
        *error = systemReason();
    } else if (!S_ISREG(status.st_mode)) {
        *error = QStringLiteral("it is not a file but a folder, a pipe or a device");
    } else if (status.st_size > maxBytes) {
        *error = QStringLiteral("it is larger than %1 KB, more than Nimbrel ever writes there").arg(maxBytes / 1024);
    } else {
        QByteArray content(qsizetype(status.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        // got starts at 1 only so the loop is entered. A read of 0 means the file ended before its
        // stated size, which leaves done short.
        for (ssize_t got = 1; got != 0 && done < content.size();) {
            got = ::read(fd, content.data() + done, size_t(content.size() - done));
            if (got < 0 && errno != EINTR)
                break;
            done += std::max<ssize_t>(got, 0);
        }
        if (done == content.size())
            bytes = content;
        else
            *error = systemReason();
    }
    ::close(fd);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".new";
    ::unlink(temporary.constData());
    // Mode 0600 lets only the owner read or write the new file.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = systemReason();
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written)
        *error = systemReason();
    ::close(fd);
    if (written && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    if (written)
        *error = systemReason();
    ::unlink(temporary.constData());
    return false;
}

} // namespace PlainFile
