// The network paths: (1) an NCID server's "CID:" line to its row committed in callerid.mdb (1,000,000 calls,
// 10,000 phone-list entries) and shown in the grid, and to the pop-up painted; (2) one call served by
// Nimbrel's NCID server to 100 connected clients, with and without one more client that never reads; (3) a
// burst of 10,000 lines from the server, read while the window keeps its turns.
#include "BenchDatabase.h"
#include "BenchProgram.h"
#include "BenchSize.h"
#include "BenchTiming.h"
#include "NcidPeer.h"
#include "NcidServer.h"
#include "PaintWatch.h"
#include "RecentCallsGrid.h"
#include "frmSplash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Prints the median, the 99th percentile and, with percentile at 1.0, the largest sample.
void print(const char* what, const std::vector<double>& ms)
{
    std::printf("  %-44s p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", what, percentile(ms, 0.5),
                percentile(ms, 0.99), percentile(ms, 1.0));
}

// 10,000 lines at once, as a server replaying its log sends them: how long the window waited for its turn
// at most while they were logged, and how long until the last was logged.
bool burst(NcidPeerServer& server, frmLineInfo& window)
{
    const int lines = benchSize(10000);
    int logged = 0;
    // Each completed call the window's core reports counts as one logged line.
    QObject::connect(&window.core(), &CallerIdService::callCompleted, [&logged] { ++logged; });
    QList<QByteArray> text;
    for (int i = 0; i < lines; ++i)
        text << "CID: *DATE*12072026*TIME*0930*LINE*POTS*NMBR*" + QByteArray::number(5560000000LL + i)
                    + "*MESG*NONE*NAME*BURST*";
    QElapsedTimer total, sinceTurn;
    double longestWaitMs = 0;
    QTimer turns;
    // A zero-interval timer fires each time the event loop gets a turn. The longest gap between
    // two timeouts is how long the window went without handling events while the lines were parsed
    // and logged.
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longestWaitMs = std::max(longestWaitMs, sinceTurn.nsecsElapsed() / 1e6);
        sinceTurn.start();
    });
    turns.start(0);
    total.start();
    sinceTurn.start();
    // All lines go out in a single send, joined by CR LF.
    server.send(text.join("\r\n"));
    runEventsUntil([&] { return logged >= lines; });
    std::printf(
        "a burst of %d CID: lines at once: all logged in %.0f ms, the window's longest wait %.1f ms\n", lines,
        total.nsecsElapsed() / 1e6, longestWaitMs);
    // The wait above ends at lines or more, but only exactly lines counts as success.
    return logged == lines;
}

bool networkPath(int calls)
{
    QTemporaryDir dir;
    QString error;
    // The database is filled before the program loads, so it opens with calls rows and 10000
    // entries.
    if (!fillBenchDatabase(dir.filePath(QStringLiteral("callerid.mdb")), calls, 10000, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    NcidPeerServer server;
    if (!server.listen())
        return false;
    BenchProgram program(dir.path());
    program.settings.setValue(QStringLiteral("Properties/Source"),
                              QStringLiteral("ncid://127.0.0.1:%1").arg(server.port()));
    if (!program.load(dir.path()))
        return false;
    frmLineInfo& window = *program.window;
    window.core().monitor().startStopMonitoring();
    // Waits until the program's client has connected and sent something, then handles events for
    // up to 50 ms more before the first timed call.
    runEventsUntil([&] { return server.clientCount() == 1 && !server.received.isEmpty(); });
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    std::vector<double> shown, painted;
    QElapsedTimer timer;
    PaintWatch paints;
    for (int i = 0; i < benchSize(300); ++i) {
        if (frmSplash* splash = window.splash()) {
            splash->close();
            // The splash either going away or only being hidden ends the wait.
            runEventsUntil([&] { return !window.splash() || splash->isHidden(); });
        }
        const int rows = window.FlexGrid->Rows();
        // Odd rounds send a number from 5550000000 up: for i = 1, 1 + 19 % 10000 gives 20, so
        // 5550000020. Even rounds send 0207946 followed by i, e.g. 02079462.
        const QByteArray number =
            i % 2 ? QByteArray::number(5550000000LL + 1 + i * 19 % 10000) : "0207946" + QByteArray::number(i);
        paints.reset(&timer);
        timer.start();
        server.send("CID: *DATE*12072026*TIME*0930*LINE*POTS*NMBR*" + number + "*MESG*NONE*NAME*CALLER*");
        // A new grid row marks the call as committed and shown. The paint wait that follows is
        // timed from the same start.
        runEventsUntil([&] { return window.FlexGrid->Rows() > rows; });
        shown.push_back(timer.nsecsElapsed() / 1e6);
        runEventsUntil([&] { return paints.paintedAfterMs() >= 0; });
        painted.push_back(paints.paintedAfterMs());
    }
    std::printf("network path, CID: line to (300 calls, %d rows, 10000 entries):\n", calls);
    print("row committed and shown in the grid", shown);
    print("pop-up painted", painted);
    return burst(server, window);
}

int stalledClient(quint16 port)
{
    // A raw socket whose 1 KB receive buffer is set before connect and which is never read, so
    // data sent to it backs up within a few lines.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int buffer = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

bool fanOut(bool withStalledClient)
{
    SystemClock clock;
    // The call-log callback returns no calls. Port 0 lets the system pick a free port.
    NcidServer server(clock, [] { return QList<NcidServer::Call>(); });
    QString error;
    if (!server.listen("127.0.0.1", 0, {}, &error))
        return false;
    // First, while the server's queue of connections has room: its connect() blocks.
    const int stalled = withStalledClient ? stalledClient(server.port()) : -1;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Lines read per client, indexed by the i each lambda captured. The vector never grows, so the
    // reference the lambdas hold stays valid.
    std::vector<int> linesRead(100, 0);
    for (int i = 0; i < 100; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* client = clients.back().get();
        QObject::connect(client, &QTcpSocket::readyRead, [client, &linesRead, i] {
            while (client->canReadLine()) {
                client->readLine();
                ++linesRead[size_t(i)];
            }
        });
        client->connectToHost(QHostAddress::LocalHost, server.port());
    }
    // Every client, the stalled one included, must be accepted before the startup lines are
    // counted.
    runEventsUntil([&] { return server.clientCount() == 100 + (withStalledClient ? 1 : 0); });
    // The greeting, "252 Call log empty" and "300 End of connection startup", once the hello wait is over.
    constexpr int startupLines = 4;
    runEventsUntil([&] {
        return std::all_of(linesRead.begin(), linesRead.end(), [](int n) { return n >= startupLines; });
    });

    std::vector<double> allReceived;
    QElapsedTimer timer;
    const NcidServer::Call call{QDateTime::currentDateTime(), QStringLiteral("5550100"),
                                QStringLiteral("ANN SMITH")};
    // Each round announces one call and waits until every reading client has read startupLines +
    // round lines. The stalled client is not in linesRead, so the timing shows whether it holds
    // the others back.
    for (int round = 1; round <= benchSize(200); ++round) {
        timer.start();
        server.announceCall(call);
        runEventsUntil([&] {
            return std::all_of(linesRead.begin(), linesRead.end(),
                               [round](int n) { return n >= startupLines + round; });
        });
        allReceived.push_back(timer.nsecsElapsed() / 1e6);
    }
    print(withStalledClient ? "100 clients and one that never reads" : "100 clients", allReceived);
    if (stalled >= 0)
        ::close(stalled);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An optional first argument sets the number of calls in the database. It defaults to 1000000.
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    if (!networkPath(calls))
        return 1;
    std::printf("one call served to every client, from announceCall to the line read by all (200 calls):\n");
    // && runs the round with the stalled client only after the plain round succeeded.
    return fanOut(false) && fanOut(true) ? 0 : 1;
}
