// The block list: judging a call against 10,000 rules of every kind, then the time from the CR of the
// caller-ID line, written by a simulated modem on a pseudo-terminal, to the hang-up command on the line.
#include "BenchSize.h"
#include "BenchTiming.h"
#include "BlockList.h"
#include "CallStore.h"
#include "Clock.h"
#include "LineMonitor.h"
#include "ModemSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);           // each figure as it comes, through a pipe too
    const int rules = std::max(1000, benchSize(10000)); // enough that each hang-up below has its own number
    QTemporaryDir dir;
    QString error;
    SystemClock clock;
    CallStore store(clock);
    store.setRegion(QStringLiteral("US"), &error);
    if (!store.openCallDatabase(dir.filePath(QStringLiteral("callerid.mdb")), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Seven in ten rules block a number, two a prefix, one a name text; a few numbers are allowed.
    QSqlQuery insert(store.database());
    store.database().transaction();
    insert.prepare(
        QStringLiteral("INSERT INTO BlockRules (kind, pattern, allow, matches) VALUES (?, ?, ?, 0)"));
    for (int i = 0; i < rules; ++i) {
        const char* kind = i % 10 < 7 ? "number" : i % 10 < 9 ? "prefix" : "name";
        const QString pattern = i % 10 < 7   ? QStringLiteral("312-55%1").arg(i, 5, 10, QLatin1Char('0'))
                                : i % 10 < 9 ? QStringLiteral("+1 9%1").arg(i, 5, 10, QLatin1Char('0'))
                                             : QStringLiteral("telemarketer %1").arg(i);
        insert.addBindValue(QString::fromLatin1(kind));
        insert.addBindValue(pattern);
        insert.addBindValue(i % 100 == 1);
        insert.exec();
    }
    store.database().commit();
    BlockList list(store, clock);
    QElapsedTimer timer;
    timer.start();
    list.judge({QStringLiteral("5550100"), {}, false});
    std::printf("%d rules read and keyed at the first call: %.1f ms\n", rules, timer.nsecsElapsed() / 1e6);
    std::vector<double> judged;
    int blocked = 0;
    for (int i = 0; i < benchSize(30000); ++i) {
        const QString number =
            i % 3 == 0   ? QStringLiteral("1312550%1").arg(i % rules, 4, 10, QLatin1Char('0'))
            : i % 3 == 1 ? QStringLiteral("9%1").arg(i % rules, 9, 10, QLatin1Char('0'))
                         : QStringLiteral("4155550%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        timer.start();
        blocked += list.judge({number, QStringLiteral("ACME TELEMARKETER"), false}).blocked;
        judged.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("judgement with %d rules (%d of %zu blocked): p50 %.3f ms, p99 %.3f ms\n", rules, blocked,
                judged.size(), percentile(judged, 0.5), percentile(judged, 0.99));

    ModemSimulator modem(ModemProfile::fromText(QStringLiteral("accept=AT+VCID=1"), nullptr));
    if (!modem.start(&error))
        return 1;
    LineMonitor monitor(store, clock);
    monitor.setPort(1, modem.devicePath());
    monitor.setInitCallerID(QStringLiteral("AT+VCID=1"));
    monitor.setBlocking(&list, BlockAction::HangUp, ModemHangUp::kDefaultCommands);
    monitor.startStopMonitoring();
    runEventsUntil([&] { return !monitor.isStarting(); });
    if (!monitor.isMonitoring())
        return 1;
    std::vector<double> toHangUp;
    for (int i = 0; i < std::max(3, benchSize(30)); ++i) {
        const qsizetype sent = modem.commandsReceived().size();
        timer.start();
        // A number of the list's, every tenth rule's, each a call of its own (its caller ID before a ring,
        // as in the UK): the simulator sends no rings after a hang-up until the next caller ID.
        modem.sendLine("NMBR = 31255" + QByteArray::number(i * 10 % rules).rightJustified(5, '0'));
        runEventsUntil([&] { return modem.commandsReceived().size() > sent; });
        toHangUp.push_back(timer.nsecsElapsed() / 1e6);
        runEventsUntil([&] { return modem.commandsReceived().size() > sent + 1; }); // ATH0, after the pause
    }
    std::printf("caller-ID line to ATH1 on the line (%zu calls): p50 %.2f ms, p99 %.2f ms\n", toHangUp.size(),
                percentile(toHangUp, 0.5), percentile(toHangUp, 0.99));
    return 0;
}
