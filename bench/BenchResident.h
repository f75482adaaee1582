#pragma once

#include <QFile>
#include <QString>

// A process's resident memory, as /proc/PID/status gives it.
struct Resident {
    double total = 0; // MB, VmRSS
    double own = 0;   // MB, RssAnon: the program's own memory, not pages of libraries and fonts
};

inline Resident residentOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    status.open(QIODevice::ReadOnly);
    Resident resident;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const double megabytes = line.simplified().split(' ').value(1).toDouble() / 1024.0;
        if (line.startsWith("VmRSS:"))
            resident.total = megabytes;
        else if (line.startsWith("RssAnon:"))
            resident.own = megabytes;
    }
    return resident;
}
