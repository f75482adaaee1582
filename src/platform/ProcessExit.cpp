/*
 * Ends the process without running exit handlers, and replaces the running image with a program in
 * the same folder as its executable.
 */
#include "ProcessExit.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

void endProcess(int status)
{
    // std::_Exit does not flush stdio buffers, so buffered output is written out here first.
    std::fflush(nullptr);
    std::_Exit(status);
}

void becomeProgramBeside(const char* program, char* argv[], QString* error)
{
    // The executable itself, not the link on the PATH that may have started it.
    const QString folder =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(program));
    // argv[0] becomes the full path; `path` stays alive across execv. The error is set only when
    // execv returns, which means it failed and errno holds the reason.
    argv[0] = const_cast<char*>(path.constData());
    ::execv(path.constData(), argv);
    *error = QStringLiteral("cannot start %1: %2")
                 .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
}
