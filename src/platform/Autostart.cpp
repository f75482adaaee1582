/*
 * Turns start-at-login on and off through a desktop entry file. setOn either writes the entry,
 * with the executable as its Exec command, or deletes the file; isOn reads it back. A missing or
 * unreadable file counts as off. A present file counts as on unless a line hides or disables it.
 * Writing goes through QSaveFile, so a failed write leaves any earlier file as it was.
 */
#include "Autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace
{

// An Exec argument: quoted when it holds a character the desktop entry rules reserve, then escaped as
// every string value of the file is, a line break included: left as it is, it would end the Exec line
// and begin a line of the folder name's choosing.
QString execArgument(const QString& argument)
{
    // The set covers whitespace, both quote marks, the backslash and the shell's redirection,
    // pipe, substitution and wildcard characters.
    static const QRegularExpression reserved(QStringLiteral("[\\s\"'\\\\><~|&;$*?#()`]"));
    QString quoted = argument;
    if (argument.contains(reserved)) {
        static const QRegularExpression escaped(QStringLiteral("([\"`$\\\\])"));
        // Inside the added double quotes, a backslash is put before each double quote, backtick,
        // dollar sign and backslash. For example, /opt/my app becomes "/opt/my app", and a$b
        // becomes "a\$b".
        quoted =
            QLatin1Char('"') + QString(argument).replace(escaped, QStringLiteral("\\\\1")) + QLatin1Char('"');
    }
    // The file's own string escaping is applied on top of the quoting, so "a\$b" is written as
    // "a\\$b". Each % is doubled because a single % starts a field code in Exec.
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("%%"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
}

} // namespace

Autostart::Autostart(QString entryFile, QString executable)
    : m_entryFile(std::move(entryFile))
    , m_executable(std::move(executable))
{
}

bool Autostart::isOn() const
{
    QFile entry(m_entryFile);
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!entry.atEnd()) {
        const QByteArray line = entry.readLine().trimmed();
        // Only these exact lines, after trimming, turn the entry off; a file with neither is on,
        // whatever else it holds.
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
    }
    return true;
}

bool Autostart::setOn(bool on, QString* error) const
{
    if (!on) {
        QFile entry(m_entryFile);
        // A file that does not exist already means off, so that case counts as success.
        if (!entry.exists() || entry.remove())
            return true;
        *error = QStringLiteral("Nimbrel could not remove %1: %2.\nIt will still start at login; remove the "
                                "file by hand, or check the folder's permissions.")
                     .arg(m_entryFile, entry.errorString());
        return false;
    }
    QSaveFile entry(m_entryFile);
    // The chain stops at the first step that fails, and commit replaces the old file only after
    // every earlier step has succeeded.
    const bool written = QDir().mkpath(QFileInfo(m_entryFile).absolutePath())
                         && entry.open(QIODevice::WriteOnly | QIODevice::Text)
                         && entry.write(QStringLiteral("[Desktop Entry]\n"
                                                       "Type=Application\n"
                                                       "Name=Nimbrel\n"
                                                       "Comment=Shows who is calling\n"
                                                       "Exec=%1 --autostart\n"
                                                       "Icon=nimbrel\n"
                                                       "Terminal=false\n"
                                                       "X-GNOME-Autostart-enabled=true\n")
                                            .arg(execArgument(m_executable))
                                            .toUtf8())
                                > 0
                         && entry.commit();
    if (!written)
        *error = QStringLiteral("Nimbrel could not write %1: %2.\nIt will not start at login; check that "
                                "the folder exists and can be written.")
                     .arg(m_entryFile, entry.error() == QFileDevice::NoError
                                           ? QStringLiteral("the folder cannot be made")
                                           : entry.errorString());
    return written;
}
