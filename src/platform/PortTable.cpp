/*
 * Maps the port numbers 1 to 16 to device paths. A path from the settings takes the place of a
 * port's built-in path. The constructor reads those settings once, and setDevicePath can change
 * them later. devicePath, isPresent, firstPresentPort and portOf all look in the same map, so they
 * agree with each other. The test for whether a device exists can be passed in, and by default it
 * checks whether the file exists.
 */
#include "PortTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

PortTable::PortTable(const QSettings& settings, ExistsFunction exists)
    : m_exists(exists ? std::move(exists) : [](const QString& path) { return QFile::exists(path); })
{
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        const QString path = settings.value(settingsKey(port)).toString().trimmed();
        // A blank or whitespace-only setting adds no override, so the port keeps its built-in
        // path.
        if (!path.isEmpty())
            m_overrides.insert(port, path);
    }
}

QString PortTable::builtInDevicePath(int port)
{
    // Examples: port 3 gives /dev/ttyACM2, port 6 gives /dev/ttyUSB1, port 9 gives /dev/ttyS0 and
    // port 16 gives /dev/ttyS7; a number outside 1 to 16 gives an empty path.
    if (port >= 1 && port <= 4)
        return QStringLiteral("/dev/ttyACM%1").arg(port - 1);
    if (port >= 5 && port <= 8)
        return QStringLiteral("/dev/ttyUSB%1").arg(port - 5);
    if (port >= 9 && port <= kLastPort)
        return QStringLiteral("/dev/ttyS%1").arg(port - 9);
    return {};
}

QString PortTable::devicePath(int port) const
{
    // An override wins over the built-in path; the built-in path is still computed as the fallback
    // argument.
    return m_overrides.value(port, builtInDevicePath(port));
}

bool PortTable::isPresent(int port) const
{
    return m_exists(devicePath(port));
}

int PortTable::firstPresentPort() const
{
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        if (isPresent(port))
            return port;
    }
    return 0;
}

int PortTable::portOf(const QString& path) const
{
    // A setting may name the device through a link (/dev/serial/by-id/...).
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        const QString named = devicePath(port);
        // An exact text match counts first. Canonical paths are compared only when the given path
        // resolves, so two paths that do not exist never match by their empty canonical forms.
        if (named == path || (!canonical.isEmpty() && QFileInfo(named).canonicalFilePath() == canonical))
            return port;
    }
    return 0;
}
