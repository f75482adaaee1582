/*
 * Runs the NCID server over loopback sockets. A TestCore or a bare NcidServer listens on port 0,
 * and NcidPeerClient sockets connect and collect every line the server sends. A FakeClock drives
 * the server's timers, so the hello wait, the accept retry and the turned-away quiet period end
 * only when a test advances it. Calls reach the server either as modem input played into the
 * program or as direct announceRing and announceCall calls, and each test compares what each
 * client read.
 */
#include "FakeClock.h"
#include "LineMonitor.h"
#include "NcidPeer.h"
#include "NcidServer.h"
#include "TestCore.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using TestClient = NcidPeerClient;

class tst_NcidServer : public QObject
{
    Q_OBJECT
private slots:
    // Two clients connect after one call is already complete. One asks for the log and the other
    // sends no_log first. Past their own startup lines, both must read the same live lines in the
    // same order.
    void modemCallsReachEveryClient()
    {
        TestCore program;
        program.settings.setValue("Properties/ServeNCID", "True");
        // Port 0 lets the system pick a free port; every client reads the real one back through
        // server->port().
        program.settings.setValue("Properties/ServeNCIDPort", "0");
        // A fixed time makes the expected fields known: 09:30 gives TIME*0930, and DATE is month,
        // day and year run together.
        program.clock.setNow(QDateTime(QDate(2026, 12, 7), QTime(9, 30)));
        program.load();
        NcidServer* server = program.core().ncidServer();
        QVERIFY(server);
        program.startMonitoring();
        // This call is over before any client connects, so clients can see it only as the CIDLOG
        // line in the log.
        program.play("RING\nNMBR=5550100\nNAME=SMITH ANN\nRING\nwait");

        TestClient logReader(server->port());
        TestClient noLog(server->port());
        // QTRY_COMPARE processes events while it polls, so the server has accepted both sockets
        // before the HELLO lines are written.
        QTRY_COMPARE(server->clientCount(), 2);
        logReader.socket.write("HELLO: IDENT: client test 2\r\n"); // says who it is, and wants the log
        noLog.socket.write("HELLO: CMD: no_log\r\nHELLO: IDENT: client test 1\r\n"); // its request first
        // The first two lines noLog receives are skipped by the mid(2) below, so they must have
        // arrived before the comparison.
        QTRY_COMPARE(noLog.read().size(), 2);
        QTest::qWait(20); // the HELLO lines arrive
        // A call while they say who they are comes after their log, once, as live calls do. Then a call whose
        // modem sends the name after the number: clients show no second call, so it goes out with its name.
        program.play("RING\nNMBR=P");
        // Advancing the fake clock by kHelloWaitMs ends the wait, which completes startup and lets
        // the held lines go out.
        program.clock.advance(NcidServer::kHelloWaitMs);
        program.play("RING\nwait\nRING\nNMBR=5550123\nNAME=DOE JOHN\nRING\nwait");
        // The live part that both clients must match, appended to each client's own startup lines.
        const QList<QByteArray> calls{
            "300 End of connection startup",
            "CIDINFO: *LINE*-*RING*1*",
            "CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*PRIVATE*MESG*NONE*NAME*PRIVATE*",
            "CIDINFO: *LINE*-*RING*2*",
            "CIDINFO: *LINE*-*RING*0*",
            "CIDINFO: *LINE*-*RING*1*",
            "CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*5550123*MESG*NONE*NAME*DOE JOHN*",
            "CIDINFO: *LINE*-*RING*2*",
            "CIDINFO: *LINE*-*RING*0*"};
        const QByteArray logged =
            "CIDLOG: *DATE*12072026*TIME*0930*LINE*-*NMBR*5550100*MESG*NONE*NAME*SMITH ANN*";
        // mid(1) skips the greeting, whose text past its fixed start is checked only with
        // startsWith below.
        QTRY_COMPARE(logReader.read().mid(1),
                     (QList<QByteArray>{"210 API: 1.0 Feature Set 1", "254 Start of call log", logged,
                                        "250 End of call log"}
                      + calls));
        QVERIFY(logReader.lines.first().startsWith("200 Nimbrel NCID server"));
        // In place of the log section, noLog gets the single 251 line and then the same live
        // lines.
        QTRY_COMPARE(noLog.read().mid(2), QList<QByteArray>{"251 Call log not sent: no_log"} + calls);
        QVERIFY(noLog.lines.first().startsWith("200 Nimbrel NCID server"));
    }

    // A LineMonitor connects as an NCID client to a bare NcidServer. Announced calls are stored
    // with the watcher's own phone-list name when the number is listed, and are stored as sent
    // when it is not.
    void nimbrelServesNimbrel()
    {
        // One Nimbrel's modem calls, served, are another Nimbrel's calls: names from its own phone list
        // first.
        TestDatabase serving;
        // The lambda supplies the server's call log; here it is empty, so startup sends no CIDLOG
        // lines.
        NcidServer server(serving.clock, [] { return QList<NcidServer::Call>(); });
        QString error;
        // An empty allow list; on failure listen fills error, which QVERIFY2 prints.
        QVERIFY2(server.listen("127.0.0.1", 0, {}, &error), qPrintable(error));
        TestDatabase watching;
        watching.addPhoneListEntries({"Ann|5551234|0"});
        LineMonitor monitor(watching.store, watching.clock);
        // The host is given as a name, not as the address the server listens on, and the
        // connection still succeeds.
        monitor.setNcidServer("localhost", server.port());
        QSignalSpy calls(&monitor, &LineMonitor::callCompleted);
        monitor.startStopMonitoring();
        QTRY_COMPARE(server.clientCount(), 1);
        watching.clock.advance(NcidServer::kHelloWaitMs); // nothing: the timer is the server's clock's
        // Only the server's clock ends its hello wait; after this, the monitor receives
        // announcements.
        serving.clock.advance(NcidServer::kHelloWaitMs);
        QSignalSpy rings(&monitor, &LineMonitor::rang); // what the watching one would serve on
        server.announceRing(1);
        const QDateTime when(QDate(2026, 12, 7), QTime(9, 30));
        server.announceCall({when, "5551234", "ANN SMITH"});
        server.announceCall({when, "Unavailable", "Unavailable"});
        server.announceCall({when, "No Number", "Unknown Caller"});
        // Each stored call reads "id|number|name". 5551234 is stored as "Ann" from the watcher's
        // list instead of "ANN SMITH", and the other two keep their sent text.
        QTRY_COMPARE(watching.calls(), (QStringList{"1|5551234|Ann", "2|Unavailable|Unavailable",
                                                    "3|No Number|Unknown Caller"}));
        server.announceRing(2);
        server.announceRing(0);
        // Ring 0 raises no rang signal; only rings 1 and 2 reach the spy.
        QTRY_COMPARE(rings, (QList<QList<QVariant>>{{1}, {2}}));

        // Its own server is no source for a Nimbrel.
        monitor.startStopMonitoring();
        // With this port known, the start below is refused at once, before any connection: one
        // message arrives synchronously, so a plain QCOMPARE is enough.
        monitor.setOwnNcidPort(server.port());
        QSignalSpy refused(&monitor, &LineMonitor::message);
        monitor.startStopMonitoring();
        QVERIFY(!monitor.isMonitoring());
        QCOMPARE(refused.count(), 1);
        QVERIFY(refused.first().first().toString().contains("Nimbrel's own NCID server"));
        // The refused start leaves the server with no client, including the monitor's earlier one.
        QTRY_COMPARE(server.clientCount(), 0);
        monitor.setNcidServer("0.0.0.0", server.port()); // this machine by another name: found once connected
        // For the rest of this function, any warning matching "not open" fails the test.
        QTest::failOnWarning(QRegularExpression("not open")); // and not spoken to once stopped
        monitor.startStopMonitoring();
        // This refusal comes only after the connection is made, so it is awaited with
        // QTRY_COMPARE, unlike the one above.
        QTRY_COMPARE(refused.count(), 2);
        QVERIFY(!monitor.isMonitoring());
        QVERIFY(
            refused.last().first().toString().contains("ncid://0.0.0.0:" + QString::number(server.port())));
        QTRY_COMPARE(server.clientCount(), 0);
    }

    // One client drains its socket while a raw socket never reads. Announcements continue until
    // the server drops the stalled client, and the reader must still receive every line.
    void aClientThatDoesNotReadIsDropped()
    {
        FakeClock clock;
        // A 200-character number and name make each line long, so the stalled socket's buffers
        // fill after fewer announcements.
        const NcidServer::Call call{QDateTime(QDate(2026, 12, 7), QTime(9, 30)), QString(200, '5'),
                                    QString(200, 'N')};
        // A log longer than a client may leave unread: it is sent whole to every client all the same.
        const QList<NcidServer::Call> log(NcidServer::kCallLogLength, call);
        // The lambda captures log by reference; log is declared earlier in this function, so it
        // outlives the server.
        NcidServer server(clock, [&] { return log; });
        QString error;
        QVERIFY(server.listen("127.0.0.1", 0, {}, &error));
        QSignalSpy dropped(&server, &NcidServer::clientTurnedAway);
        TestClient reader(server.port());
        // A client with a receive buffer of 1 KB that never reads.
        const int stalled = ::socket(AF_INET, SOCK_STREAM, 0);
        const int receiveBuffer = 1024;
        QCOMPARE(::setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer), 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QTRY_COMPARE(server.clientCount(), 2);
        clock.advance(NcidServer::kHelloWaitMs);
        // This matches the first test's startup: two greeting lines, the 254 header, one CIDLOG
        // per logged call, then 250 and 300.
        const int startup = 2 + 1 + NcidServer::kCallLogLength + 2;
        QTRY_COMPARE(reader.read().size(), startup);
        QCOMPARE(dropped.count(), 0);
        int sent = 0;
        // The loop ends when the server drops a client. The 20000 cap keeps a server that never
        // drops one from hanging the test, and the QCOMPARE below then fails.
        while (server.clientCount() == 2 && sent < 20000) {
            server.announceCall(call);
            ++sent;
            // The reader is drained each round, so only the stalled client falls behind.
            reader.read();
            QCoreApplication::processEvents();
        }
        QCOMPARE(server.clientCount(), 1);
        QCOMPARE(dropped.count(), 1);
        QVERIFY(dropped.first().first().toString().contains("did not read"));
        // The reader received every call sent, both before and after the drop.
        QTRY_COMPARE(reader.read().size(), startup + sent);
        ::close(stalled);
    }

    // However many connect, the server keeps to its cap and neither spins nor stops serving those it has.
    void clientsAreCapped()
    {
        TestCore program;
        program.store("Properties/ServeNCID=True;Properties/ServeNCIDPort=0;Properties/ServeNCIDMaxClients=3");
        program.load();
        NcidServer* server = program.core().ncidServer();
        std::vector<std::unique_ptr<TestClient>> clients;
        // Five clients against a cap of three.
        for (int i = 0; i < 5; ++i)
            clients.push_back(std::make_unique<TestClient>(server->port()));
        QTRY_COMPARE(server->clientCount(), 3);
        // The count must stay at three after a pause as well as when first reached.
        QTest::qWait(50);
        QCOMPARE(server->clientCount(), 3);
        // Two connections exceeded the cap, but the cap is told only once.
        QCOMPARE(program.told.filter("as many as ServeNCIDMaxClients allows").size(), 1);
        program.clock.advance(NcidServer::kHelloWaitMs);
        server->announceCall({QDateTime(QDate(2026, 12, 7), QTime(9, 30)), "5550100", "ANN"});
        QTRY_VERIFY(clients[0]->read().contains("CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*5550100*MESG*NONE*NAME*ANN*"));
        QTRY_COMPARE(clients[4]->socket.state(), QAbstractSocket::UnconnectedState); // to try again later
        clients[0]->socket.disconnectFromHost(); // room for one more, at the next try
        QTRY_COMPARE(server->clientCount(), 2);
        // Advancing by kAcceptRetryMs lets the server try accepting again, so a waiting connection
        // can fill the freed place.
        program.clock.advance(NcidServer::kAcceptRetryMs);
        TestClient later(server->port());
        QTRY_COMPARE(server->clientCount(), 3);
    }

    // A bad allow-list entry or a taken port makes listen fail with a message that names the
    // cause. A connection from outside the list is closed, and refusals are reported at most once
    // per kTurnedAwayQuietMs, with a count of those passed over in silence.
    void clientsOnlyFromAllowedAddresses()
    {
        FakeClock clock;
        NcidServer server(clock, [] { return QList<NcidServer::Call>(); });
        QString error;
        // "the office" is neither an address nor a range, so the whole listen fails, naming that
        // entry.
        QVERIFY(!server.listen("127.0.0.1", 0, {"192.168.1.0/24", "the office"}, &error));
        QVERIFY2(error.startsWith("\"the office\" in ServeNCIDAllow"), qPrintable(error));
        QVERIFY(server.listen("127.0.0.1", 0, {"192.168.1.0/24", "10.1.2.3"}, &error));
        NcidServer second(clock, [] { return QList<NcidServer::Call>(); }); // the port is taken
        QVERIFY(!second.listen("127.0.0.1", server.port(), {}, &error));
        QVERIFY2(error.startsWith(
                     QString("Nimbrel cannot serve NCID clients on 127.0.0.1 port %1: ").arg(server.port())),
                 qPrintable(error));
        QSignalSpy refused(&server, &NcidServer::clientTurnedAway);
        TestClient outsider(server.port());
        QTRY_COMPARE(refused.count(), 1);
        QVERIFY(refused.first().first().toString().contains("127.0.0.1 refused"));
        QTRY_COMPARE(outsider.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(server.clientCount(), 0);
        TestClient another(server.port()); // told once in a while, not once a client
        TestClient third(server.port());
        QTRY_COMPARE(third.socket.state(), QAbstractSocket::UnconnectedState);
        // After the quiet period, the fourth refusal is reported and counts the two silent ones,
        // another and third.
        clock.advance(NcidServer::kTurnedAwayQuietMs);
        TestClient fourth(server.port());
        QTRY_COMPARE(refused.count(), 2);
        QVERIFY(refused.last().first().toString().endsWith("(2 more turned away before it.)"));
    }
};

// Runs each private slot as a test function inside an application object whose event loop drives
// the sockets.
QTEST_MAIN(tst_NcidServer)
#include "tst_ncidserver.moc"
