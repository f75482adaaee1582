/*
 * Decides where the call database and other data live, and builds file paths in either folder.
 * Data goes beside the executable when that folder can be written and is not under /usr; otherwise
 * it goes in a per-user data folder. choose holds the rule and takes the writability test as an
 * argument; forRunningProgram feeds it the real values. A notice is produced only when a database
 * sits beside the program and the user's folder has none yet.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

AppPaths::AppPaths(QString appPath, QString dataPath, QString notice)
    : m_appPath(std::move(appPath))
    , m_dataPath(std::move(dataPath))
    , m_notice(std::move(notice))
{
}

AppPaths AppPaths::forRunningProgram()
{
    const QString appPath = QCoreApplication::applicationDirPath();
    // The user folder is the generic writable data location with a program-named folder appended.
    return choose(appPath, QFileInfo(appPath).isWritable(),
                  QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                      + QStringLiteral("/Nimbrel"));
}

AppPaths AppPaths::choose(const QString& appPath, bool appPathWritable, const QString& userDataPath)
{
    // A program folder under /usr is an installed one, which no run may write to, not even root's.
    const bool installed = QDir::cleanPath(appPath).startsWith(QStringLiteral("/usr/"));
    if (appPathWritable && !installed)
        return AppPaths(appPath, appPath);
    // The user folder is created before anything is looked up in it.
    QDir().mkpath(userDataPath);
    const QString beside = QDir(appPath).filePath(QStringLiteral("callerid.mdb"));
    const QString own = QDir(userDataPath).filePath(QStringLiteral("callerid.mdb"));
    // Said once: at the start that begins the user's own file.
    if (!QFileInfo::exists(beside) || QFileInfo::exists(own))
        return AppPaths(appPath, userDataPath);
    const QString why = appPathWritable ? QStringLiteral("an installed program's folder is never written to")
                                        : QStringLiteral("the program folder cannot be written");
    return AppPaths(
        appPath, userDataPath,
        QStringLiteral("Calls are kept in %1, not in %2: %3. To go on with the calls of %2, copy it "
                       "there while Nimbrel is closed.")
            .arg(own, beside, why));
}

QString AppPaths::dataFile(const QString& name) const
{
    return QDir(m_dataPath).filePath(name);
}

QString AppPaths::appFile(const QString& name) const
{
    return QDir(m_appPath).filePath(name);
}

QString AppPaths::runtimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When there is no runtime location, such as an unset XDG_RUNTIME_DIR, the system temporary
    // folder is used instead.
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString AppPaths::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Nimbrel/Nimbrel.conf");
}
