// Resident memory of the real programs, nimbrel-headless and nimbrel (offscreen), after start-up and after
// 10,000 calls from an NCID server, each call logged in its callerid.mdb.
#include "BenchResident.h"
#include "BenchSize.h"
#include "BenchTiming.h"
#include "NcidPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// Counts PhoneCalls rows through a read-only connection of its own, named "count". It gives 0
// while the file cannot be opened or queried yet, which waitFor takes as not done.
int loggedCalls(const QString& database)
{
    int count = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(db);
        if (db.open() && query.exec(QStringLiteral("SELECT count(*) FROM PhoneCalls")) && query.next())
            count = query.value(0).toInt();
    }
    // This runs after the inner block has destroyed db and query, so no handle still uses the
    // connection when it is removed. Each poll adds the name afresh.
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

// Waits on the event loop, looking again every 100 ms; false when a minute passed first.
bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    QDeadlineTimer next(100);
    // done() runs at most once per 100 ms tick, not on every pass of the loop, because each
    // loggedCalls opens the database. Either done() or the minute running out ends the wait.
    runEventsUntil([&] {
        if (next.hasExpired()) {
            next.setRemainingTime(100);
            return done() || deadline.hasExpired();
        }
        return false;
    });
    // The result is true only when the minute did not run out, so a done() that turns true just as
    // the deadline passes still counts as failing.
    return !deadline.hasExpired();
}

// One program in a folder of its own, with an NCID server of this process as its source of calls.
bool measure(const QString& program, const char* label, int calls)
{
    QTemporaryDir dir;
    // The child runs from a copy of the program folder in the temporary directory, and its
    // callerid.mdb is looked for under program/ there.
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(NIMBREL_PROGRAM_DIR),
                                                 dir.filePath(QStringLiteral("program"))})
        != 0)
        return false;
    NcidPeerServer server;
    server.listen();
    QFile settings(dir.filePath(QStringLiteral("config/Nimbrel/Nimbrel.conf")));
    QDir().mkpath(dir.filePath(QStringLiteral("config/Nimbrel")));
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    settings.open(QIODevice::WriteOnly);
    // The child's source of calls is the port this process's server is listening on.
    settings.write("[Properties]\nStartMonitoring=True\nSource=ncid://127.0.0.1:"
                   + QByteArray::number(server.port()) + "\n");
    settings.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Config and runtime folders both point into the temporary directory, where the settings above
    // were written.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(dir.filePath(QStringLiteral("program/") + program));
    // Started: its client has said hello, so the program is loaded and monitoring.
    if (!waitFor([&] { return !server.received.isEmpty(); }))
        return false;
    // Resident memory is read once the child has greeted the server, and again after every call is
    // logged. Both readings come from /proc for the child's pid.
    const Resident atStart = residentOf(child.processId());
    for (int i = 0; i < calls; ++i)
        server.send("CID: *DATE*12072026*TIME*0930*LINE*POTS*NMBR*" + QByteArray::number(5560000000LL + i)
                    + "*MESG*NONE*NAME*CALLER " + QByteArray::number(i) + "*");
    const QString database = dir.filePath(QStringLiteral("program/callerid.mdb"));
    if (!waitFor([&] { return loggedCalls(database) >= calls; }))
        return false;
    const Resident atEnd = residentOf(child.processId());
    child.terminate();
    child.waitForFinished(20000);
    std::printf("  %-34s %6.1f MB (own %5.1f MB) %8.1f MB (own %5.1f MB)\n", label, atStart.total,
                atStart.own, atEnd.total, atEnd.own);
    // The figures are printed before this check, but the run counts only on a normal exit with
    // code 0 after terminate().
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int calls = benchSize(10000);
    std::printf("resident memory, after start-up and after %d calls from an NCID server:\n", calls);
    std::printf("  %-34s %25s %25s\n", "", "after start-up", "after the calls");
    // && skips the windowed program when the headless one fails.
    const bool measured = measure(QStringLiteral("nimbrel-headless"), "nimbrel-headless", calls)
                          && measure(QStringLiteral("nimbrel"), "nimbrel (windows, offscreen)", calls);
    if (!measured)
        std::fprintf(stderr, "bench_memory: a program did not start, log the calls or end cleanly\n");
    return measured ? 0 : 1;
}
