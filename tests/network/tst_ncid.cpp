#include "BlockList.h"
#include "FakeClock.h"
#include "LineMonitor.h"
#include "NcidLine.h"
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

namespace
{

// The line monitor watching a stand-in NCID server.
struct NetworkRig {
    NetworkRig()
    {
        QVERIFY(server.listen());
        monitor.setNcidServer("127.0.0.1", server.port());
        QObject::connect(&monitor, &LineMonitor::statusChanged,
                         [this](const QString& text) { status = text; });
        QObject::connect(&monitor, &LineMonitor::callCompleted, [this](const LoggedCall& call, bool ring) {
            seen << call.number + '|' + call.name + (ring ? " ding" : "");
        });
        QObject::connect(&monitor, &LineMonitor::callOver, [this] { seen << "-"; });
    }

    TestDatabase db;
    NcidPeerServer server;
    // Members are built in declaration order, so db must stay above monitor, which takes its store
    // and clock.
    LineMonitor monitor{db.store, db.clock};
    QString status;
    QStringList seen;
};

} // namespace

// Each slot builds its own servers, clients and clocks, so no state carries over between slots.
class tst_Ncid : public QObject
{
    Q_OBJECT
private slots:
    // Port 0 lets the system pick a free port. The first call, played before any client connects,
    // reaches the clients only through the server's call log.
    void modemCallsReachEveryClient()
    {
        TestCore program;
        program.settings.setValue("Properties/ServeNCID", "True");
        program.settings.setValue("Properties/ServeNCIDPort", "0");
        program.clock.setNow(QDateTime(QDate(2026, 12, 7), QTime(9, 30)));
        program.load();
        NcidServer* server = program.core().ncidServer();
        QVERIFY(server);
        program.startMonitoring();
        program.play("RING\nNMBR=5550100\nNAME=SMITH ANN\nRING\nwait");

        TestClient logReader(server->port());
        TestClient noLog(server->port());
        QTRY_COMPARE(server->clientCount(), 2);
        logReader.socket.write("HELLO: IDENT: client test 2\r\n"); // says who it is, and wants the log
        noLog.socket.write("HELLO: CMD: no_log\r\nHELLO: IDENT: client test 1\r\n"); // its request first
        // Only the greeting and the API line arrive before the hello wait ends; the log, or its
        // refusal, waits for the clock.
        QTRY_COMPARE(noLog.read().size(), 2);
        QTest::qWait(20); // the HELLO lines arrive
        // A call while they say who they are comes after their log, once, as live calls do. Then a call whose
        // modem sends the name after the number: clients show no second call, so it goes out with its name.
        program.play("RING\nNMBR=P");
        // Ending the hello wait releases each client's start-up: the log or the 251 refusal, then
        // the 300 line, then the call played during the wait.
        program.clock.advance(NcidServer::kHelloWaitMs);
        program.play("RING\nwait\nRING\nNMBR=3125550123\nNAME=DOE JOHN\nRING\nwait");
        // What both clients see after their start-up: the private call, then the second call,
        // whose CID line is held until its name arrives and so follows its first ring; RING 0
        // marks the end of each ringing.
        const QList<QByteArray> calls{
            "300 End of connection startup",
            "CIDINFO: *LINE*-*RING*1*",
            "CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*PRIVATE*MESG*NONE*NAME*PRIVATE*",
            "CIDINFO: *LINE*-*RING*2*",
            "CIDINFO: *LINE*-*RING*0*",
            "CIDINFO: *LINE*-*RING*1*",
            "CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*3125550123*MESG*NONE*FNMBR*(312) "
            "555-0123*LOCA*Chicago, "
            "IL*NAME*DOE JOHN*",
            "CIDINFO: *LINE*-*RING*2*",
            "CIDINFO: *LINE*-*RING*0*"};
        // The call played before the clients connected, as a log entry.
        const QByteArray logged =
            "CIDLOG: *DATE*12072026*TIME*0930*LINE*-*NMBR*5550100*MESG*NONE*NAME*SMITH ANN*";
        // read() returns every line received so far; index 0, the greeting with its version text,
        // is checked separately by prefix.
        QTRY_COMPARE(logReader.read().mid(1),
                     (QList<QByteArray>{"210 API: 1.0 Feature Set 1", "254 Start of call log", logged,
                                        "250 End of call log"}
                      + calls));
        QVERIFY(logReader.lines.first().startsWith("200 Nimbrel NCID server"));
        // no_log, sent before IDENT, replaces the whole log block with one 251 line; the two lines
        // skipped here are the greeting and the API line.
        QTRY_COMPARE(noLog.read().mid(2), QList<QByteArray>{"251 Call log not sent: no_log"} + calls);
        QVERIFY(noLog.lines.first().startsWith("200 Nimbrel NCID server"));
    }

    void nimbrelServesNimbrel()
    {
        // One Nimbrel's modem calls, served, are another Nimbrel's calls: names from its own phone list
        // first.
        TestDatabase serving;
        // The serving side needs no call log, so its log source returns an empty list.
        NcidServer server(serving.clock, [] { return QList<NcidServer::Call>(); });
        QString error;
        QVERIFY2(server.listen("127.0.0.1", 0, {}, &error), qPrintable(error));
        TestDatabase watching;
        // A phone-list entry for the first served number, so the watcher's own name replaces the
        // one served with it.
        watching.addPhoneListEntries({"Ann|5551234|0"});
        LineMonitor monitor(watching.store, watching.clock);
        BlockList blockList(watching.store, watching.clock); // which a watcher cannot hang up on: silenced
        QString added;
        QVERIFY(blockList.add({0, BlockRule::Match::Number, "5550199"}, &added));
        monitor.setBlocking(&blockList, BlockAction::None, {});
        monitor.setNcidServer("localhost", server.port());
        QSignalSpy calls(&monitor, &LineMonitor::callCompleted);
        monitor.startStopMonitoring();
        // The watcher must be connected before the hello wait ends and before anything is
        // announced.
        QTRY_COMPARE(server.clientCount(), 1);
        watching.clock.advance(NcidServer::kHelloWaitMs); // nothing: the timer is the server's clock's
        serving.clock.advance(NcidServer::kHelloWaitMs);
        // rang carries the ring count; the RING 0 that ends the ringing emits nothing, so only 1
        // and 2 are expected below.
        QSignalSpy rings(&monitor, &LineMonitor::rang); // what the watching one would serve on
        server.announceRing(1);
        const QDateTime when(QDate(2026, 12, 7), QTime(9, 30));
        // Call fields in order: time, number, name, then optional shown number, place and the
        // serving side's block action.
        server.announceCall({when, "5551234", "ANN SMITH", "555-1234", "Springfield"});
        server.announceCall({when, "Unavailable", "Unavailable"});
        server.announceCall({when, "No Number", "Unknown Caller"});
        server.announceCall({when, "5550199", "DOE JOHN"});
        for (const BlockAction blocked :
             {BlockAction::HangUp, BlockAction::Silence}) // as the serving one blocked
            server.announceCall({when, "9005550100", "V2 CORP", {}, {}, blocked});
        // Rows are id|number|name, with the block action appended when there is one; the two
        // served blocks of the same number each keep the action the server gave.
        QTRY_COMPARE(watching.calls(),
                     (QStringList{"1|5551234|Ann", "2|Unavailable|Unavailable", "3|No Number|Unknown Caller",
                                  "4|5550199|DOE JOHN|Silence", "5|9005550100|V2 CORP|HangUp",
                                  "6|9005550100|V2 CORP|Silence"}));
        // The first callCompleted still carries the served shown number and place, even though its
        // name came from the phone list.
        const LoggedCall shown = calls.first().first().value<LoggedCall>(); // as the serving one tells it
        QCOMPARE(shown.shownNumber + '|' + shown.place, "555-1234|Springfield");
        server.announceRing(2);
        server.announceRing(0);
        QTRY_COMPARE(rings, (QList<QList<QVariant>>{{1}, {2}}));

        // Its own server is no source for a Nimbrel.
        monitor.startStopMonitoring();
        monitor.setOwnNcidPort(server.port());
        QSignalSpy refused(&monitor, &LineMonitor::message);
        monitor.startStopMonitoring();
        QVERIFY(!monitor.isMonitoring());
        QCOMPARE(refused.count(), 1);
        QVERIFY(refused.first().first().toString().contains("Nimbrel's own NCID server"));
        QTRY_COMPARE(server.clientCount(), 0);
        monitor.setNcidServer("0.0.0.0", server.port()); // this machine by another name: found once connected
        QTest::failOnWarning(QRegularExpression("not open")); // and not spoken to once stopped
        monitor.startStopMonitoring();
        QTRY_COMPARE(refused.count(), 2);
        QVERIFY(!monitor.isMonitoring());
        QVERIFY(
            refused.last().first().toString().contains("ncid://0.0.0.0:" + QString::number(server.port())));
        QTRY_COMPARE(server.clientCount(), 0);
    }

    void aClientThatDoesNotReadIsDropped()
    {
        FakeClock clock;
        // A number and a name of 200 characters each make every line long, so a small receive
        // buffer fills after few lines.
        const NcidServer::Call call{QDateTime(QDate(2026, 12, 7), QTime(9, 30)), QString(200, '5'),
                                    QString(200, 'N')};
        // A log longer than a client may leave unread: it is sent whole to every client all the same.
        const QList<NcidServer::Call> log(NcidServer::kCallLogLength, call);
        // The server's log source returns the full-length log of such calls to each client that
        // wants it.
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
        // Greeting and API line, the log start, the log itself, then the log end and the end of
        // start-up: 2 + 1 + kCallLogLength + 2 lines.
        const int startup = 2 + 1 + NcidServer::kCallLogLength + 2;
        QTRY_COMPARE(reader.read().size(), startup);
        QCOMPARE(dropped.count(), 0);
        int sent = 0;
        // Announces calls until the stalled client is dropped; the reader drains its socket each
        // time so only the stalled one falls behind, and the 20000 cap ends the loop if the drop
        // never comes.
        while (server.clientCount() == 2 && sent < 20000) {
            server.announceCall(call);
            ++sent;
            reader.read();
            QCoreApplication::processEvents();
        }
        QCOMPARE(server.clientCount(), 1);
        QCOMPARE(dropped.count(), 1);
        QVERIFY(dropped.first().first().toString().contains("did not read"));
        // The reader lost nothing: its start-up plus one line per announced call.
        QTRY_COMPARE(reader.read().size(), startup + sent);
        ::close(stalled);
    }

    // Who is served: clients only from the allowed addresses, the refusals said once in a while; however
    // many connect, no more than the cap, without spinning or failing those already served.
    void whoIsServed()
    {
        TestCore program;
        program.store(
            "Properties/ServeNCID=True;Properties/ServeNCIDPort=0;Properties/ServeNCIDMaxClients=3");
        program.load();
        NcidServer* server = program.core().ncidServer();
        // A second server on the program's clock, for the listen errors and the allow list;
        // failures come back through the error string.
        NcidServer other(program.clock, [] { return QList<NcidServer::Call>(); });
        QString error;
        // An allow entry that is neither an address nor a network fails the whole listen, and the
        // error names the entry and ServeNCIDAllow.
        QVERIFY(!other.listen("127.0.0.1", 0, {"192.168.1.0/24", "the office"}, &error));
        QVERIFY2(error.startsWith("\"the office\" in ServeNCIDAllow"), qPrintable(error));
        QVERIFY(!other.listen("127.0.0.1", server->port(), {}, &error)); // the port is taken
        QVERIFY2(error.startsWith(
                     QString("Nimbrel cannot serve NCID clients on 127.0.0.1 port %1: ").arg(server->port())),
                 qPrintable(error));
        QVERIFY(other.listen("127.0.0.1", 0, {"192.168.1.0/24", "10.1.2.3"}, &error));
        QSignalSpy refused(&other, &NcidServer::clientTurnedAway);
        TestClient outsider(other.port());
        // The first refusal is reported at once, the socket is closed, and no client is counted.
        QTRY_COMPARE(refused.count(), 1);
        QVERIFY(refused.first().first().toString().contains("127.0.0.1 refused"));
        QTRY_COMPARE(outsider.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(other.clientCount(), 0);
        // Refusals inside the quiet period are counted, not reported; after kTurnedAwayQuietMs the
        // next one is reported with the number held back, here 2.
        TestClient another(other.port()); // told once in a while, not once a client
        TestClient third(other.port());
        QTRY_COMPARE(third.socket.state(), QAbstractSocket::UnconnectedState);
        program.clock.advance(NcidServer::kTurnedAwayQuietMs);
        TestClient fourth(other.port());
        QTRY_COMPARE(refused.count(), 2);
        QVERIFY(refused.last().first().toString().endsWith("(2 more turned away before it.)"));

        std::vector<std::unique_ptr<TestClient>> clients;
        // Five clients against a cap of 3: the count must reach the cap and still be there after
        // 50 ms, with the cap reported in one message only.
        for (int i = 0; i < 5; ++i)
            clients.push_back(std::make_unique<TestClient>(server->port()));
        QTRY_COMPARE(server->clientCount(), 3);
        QTest::qWait(50);
        QCOMPARE(server->clientCount(), 3);
        QCOMPARE(program.told.filter("as many as ServeNCIDMaxClients allows").size(), 1);
        program.clock.advance(NcidServer::kHelloWaitMs);
        // The clients already served keep working past the overflow: the first still gets a call
        // once the hello wait ends.
        server->announceCall({QDateTime(QDate(2026, 12, 7), QTime(9, 30)), "5550100", "ANN"});
        QTRY_VERIFY(clients[0]->read().contains(
            "CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*5550100*MESG*NONE*NAME*ANN*"));
        // A client over the cap is disconnected, leaving it to connect again later.
        QTRY_COMPARE(clients[4]->socket.state(), QAbstractSocket::UnconnectedState); // to try again later
        clients[0]->socket.disconnectFromHost(); // room for one more, at the next try
        QTRY_COMPARE(server->clientCount(), 2);
        // A freed place is filled only at the next accept retry, after kAcceptRetryMs on the
        // program's clock.
        program.clock.advance(NcidServer::kAcceptRetryMs);
        TestClient later(server->port());
        QTRY_COMPARE(server->clientCount(), 3);
    }

    void serverLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        // "call number|name", with "|formatted number|place" where the server tells them; "ring N",
        // "greeting TEXT", "end", "other".
        QTest::addColumn<QString>("read");
        // Lines as the NCID API document shows them.
        QTest::newRow("a call") << QByteArray(
            "CID: *DATE*10102016*TIME*1601*LINE*POTS*NMBR*4075551212*MESG*NONE*NAME*"
            "JOHN ON JOB*") << "call 4075551212|JOHN ON JOB";
        QTest::newRow("fields in another order, the ones not needed skipped")
            << QByteArray("CID: *NAME*ANN SMITH*LOCA*SPRINGFIELD*NMBR*5550100*DATE*12072026*")
            << "call 5550100|ANN SMITH||SPRINGFIELD";
        QTest::newRow("the formatted number and the place of NCID 1.11")
            << QByteArray(
                   "CID: *DATE*03032022*TIME*0935*LINE*WC09*NMBR*4185558765*MESG*NONE*FNMBR*418-555-8765*"
                   "NTYPE*FIX/CELL*CTRY*US*LOCA*California*CARI*NEW CINGULAR*NAME*WIRELESS CALLER*")
            << "call 4185558765|WIRELESS CALLER|418-555-8765|California";
        // Out-of-area collapses to O in both number and name.
        QTest::newRow("out of area") << QByteArray(
            "CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*OUT-OF-AREA*MESG*NONE*NAME*"
            "OUT-OF-AREA*") << "call O|O";
        // Private and anonymous collapse to P, whatever the formatted number and place say.
        QTest::newRow("private and anonymous")
            << QByteArray("CID: *NMBR*PRIVATE*FNMBR*PRIVATE*LOCA*-*NAME*ANONYMOUS*") << "call P|P";
        // No-number, no-name and a lone dash all read as empty.
        QTest::newRow("no name, no number, none")
            << QByteArray("CID: *NMBR*NO-NUMBER*NAME*NO NAME*LINE*-*") << "call |";
        QTest::newRow("a dash is none") << QByteArray("CID: *NMBR*-*NAME*-*") << "call |";
        QTest::newRow("stars in values")
            << QByteArray("CID: *NMBR**67*NAME**STAR FIRST*") << "call *67|*STAR FIRST";
        QTest::newRow("a star in the last value")
            << QByteArray("CID: *NMBR*5550100*NAME*STAR*CO*") << "call 5550100|STAR*CO";
        // The name's bytes are not valid UTF-8, so they are read as Latin-1, while the valid UTF-8
        // number decodes as UTF-8.
        QTest::newRow("UTF-8, and Latin-1 where it is not")
            << QByteArray("CID: *NMBR*V\xc3\xa4h*NAME*M\xfcller*")
            << QStringLiteral("call V\u00e4h|M\u00fcller");
        // HUP and BLK lines are calls the server blocked, read as HangUp and Silence; PID and WID
        // lines carry no block action.
        for (const auto& [kind, blocked] :
             {std::pair{"HUP", " HangUp"}, {"BLK", " Silence"}, {"PID", ""}, {"WID", ""}})
            QTest::newRow(kind) << QByteArray(kind) + ": *DATE*12072026*NMBR*5550100*NAME*ANN*"
                                << QString("call 5550100|ANN") + blocked;
        QTest::newRow("a ring") << QByteArray("CIDINFO: *LINE*POTS*RING*2*TIME*09:30:05*") << "ring 2";
        QTest::newRow("ringing over") << QByteArray("CIDINFO: *LINE*POTS*RING*0*") << "ring 0";
        QTest::newRow("greeting") << QByteArray("200 Server: ncidd (NCID) 1.14")
                                  << "greeting Server: ncidd (NCID) 1.14";
        QTest::newRow("end of the start-up") << QByteArray("300 End of connection startup") << "end";
        // Log entries, status codes, options, messages, other line types and a CIDINFO without a
        // RING field all read as other; MSG stays other even when its text holds *NAME*.
        for (const char* other :
             {"CIDLOG: *DATE*12062026*TIME*1200*NMBR*5550100*NAME*OLD*", "210 API: 1.11 Feature Set 1",
              "254 Start of call log", "250 End of call log", "OPT: hangup-1", "MSG: Hello*NAME*x*",
              "HUPLOG: *NMBR*5550100*", "NOT: *NMBR*5550100*", "OUT: *NMBR*5550100*", "END: *HTYPE*BYE*",
              "CIDINFO: *LINE*POTS*"})
            QTest::newRow(other) << QByteArray(other) << "other";
    }

    void serverLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, read);
        const NcidLine message = NcidLine::read(line);
        // The shown number and place are appended only when at least one is set: a place alone
        // gives "||place", as in the row with the fields out of order.
        const QString told = message.shownNumber.isEmpty() && message.place.isEmpty()
                                 ? QString()
                                 : '|' + message.shownNumber + '|' + message.place;
        // Indexed by int(message.kind), so the entries must stay in the order of NcidLine::Kind's
        // values: greeting, end, call, ring, other.
        const QString seen[] = {
            "greeting " + message.text, "end",
            "call " + message.number + '|' + message.name + told
                + (message.blocked == BlockAction::None ? QString() : ' ' + blockActionName(message.blocked)),
            "ring " + QString::number(message.ring), "other"};
        QCOMPARE(seen[int(message.kind)], read);
    }

    void callsFromTheServerAreLoggedOnce()
    {
        NetworkRig rig;
        rig.db.addPhoneListEntries({"Ann|5551234|1"});
        // A server that ignores "no_log" and sends its call log: history, never logged again.
        rig.server.setGreeting(
            {"200 Server: ncidd (NCID) 1.14", "210 API: 1.11 Feature Set 1 2 3 4 5", "254 Start of call log",
             "CIDLOG: *DATE*12062026*TIME*1200*LINE*POTS*NMBR*5550100*MESG*NONE*NAME*OLD CALL*",
             "250 End of call log", "OPT: hangup-1", "300 End of connection startup"});
        QSignalSpy monitoring(&rig.monitor, &LineMonitor::monitoringChanged);
        // isMonitoring is true at once, while the status line changes only once the greeting is
        // in.
        rig.monitor.startStopMonitoring();
        QVERIFY(rig.monitor.isMonitoring());
        QCOMPARE(monitoring.count(), 1); // the window's Start becomes Stop
        QCOMPARE(monitoring.first().first().toBool(), true);
        QTRY_VERIFY(
            rig.status.startsWith(QString("Monitoring the NCID server 127.0.0.1:%1").arg(rig.server.port())));
        // Exactly two lines go to the server: the identification, then the no_log request.
        QTRY_COMPARE(rig.server.received.size(), 2);
        QVERIFY(rig.server.received.at(0).startsWith("HELLO: IDENT: client Nimbrel"));
        QCOMPARE(rig.server.received.at(1), QByteArray("HELLO: CMD: no_log"));

        // Ring 0 ends the call, which seen records as "-"; the MSG line in between is neither a
        // call nor a ring.
        rig.server.send("CIDINFO: *LINE*POTS*RING*1*");
        // A control character from the peer is dropped before the number is looked up.
        rig.server.send("CID: *DATE*12072026*TIME*0930*LINE*POTS*NMBR*555\x7f"
                        "1234*MESG*NONE*NAME*SMITH ANN*");
        rig.server.send("CIDINFO: *LINE*POTS*RING*2*");
        rig.server.send("MSG: a message is no call");
        rig.server.send("CIDINFO: *LINE*POTS*RING*0*");
        // A private call is logged with Blocked as both its number and its name.
        rig.server.send("CID: *NMBR*PRIVATE*NAME*PRIVATE*");
        QTRY_COMPARE(rig.seen, (QStringList{"5551234|Ann ding", "-", "Blocked|Blocked"}));
        QCOMPARE(rig.db.calls(), (QStringList{"1|5551234|Ann", "2|Blocked|Blocked"}));

        // A burst, such as a log replayed by the server, is read a slice at a time: the windows have their
        // turns while it is logged, and no call is lost.
        const int burst = 3 * NcidClient::kLinesPerTurn;
        QList<QByteArray> lines;
        for (int i = 0; i < burst; ++i)
            lines << "CID: *NMBR*" + QByteArray::number(7000 + i) + "*NAME*BURST*";
        // Set by a call queued after the first burst call is logged; it counts the burst calls
        // logged by the time that queued call runs.
        int loggedAtTheNextTurn = 0;
        QObject::connect(
            &rig.monitor, &LineMonitor::callCompleted, &rig.monitor,
            [&] {
                // Subtracting 2 leaves out the two calls logged before the burst.
                QMetaObject::invokeMethod(
                    &rig.monitor, [&] { loggedAtTheNextTurn = rig.db.calls().size() - 2; },
                    Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
        // The whole burst goes out in one write, so only the client's own slicing can give the
        // event loop a turn in between.
        rig.server.send(lines.join("\r\n"));
        QTRY_COMPARE(rig.db.calls().size(), 2 + burst);
        // Lets the queued count run if it has not yet.
        QCoreApplication::processEvents();
        // Some but not all of the burst logged at that turn shows the client yielded between
        // slices.
        QVERIFY2(loggedAtTheNextTurn > 0 && loggedAtTheNextTurn < burst,
                 qPrintable(QString::number(loggedAtTheNextTurn)));
        // Ids run on without gaps and the last burst number comes last, so no line of the burst
        // was lost.
        QCOMPARE(rig.db.calls().last(), QString("%1|%2|BURST").arg(2 + burst).arg(7000 + burst - 1));
    }

    void reconnectsUntilStopped()
    {
        NetworkRig rig;
        const quint16 port = rig.server.port();
        rig.monitor.startStopMonitoring();
        QTRY_COMPARE(rig.server.clientCount(), 1);
        QTRY_VERIFY(rig.status.startsWith("Monitoring"));

        // With the server gone, monitoring stays on and the monitor retries, each failed try
        // doubling the wait: 1 s, then 2 s.
        rig.server.shutDown();
        QTRY_VERIFY(rig.status.contains("cannot be reached"));
        QVERIFY2(rig.status.contains("Trying again in 1 s"), qPrintable(rig.status));
        QVERIFY(rig.monitor.isMonitoring());
        rig.db.clock.advance(1000); // the server is still away: the next wait is longer
        QTRY_VERIFY(rig.status.contains("Trying again in 2 s"));

        // An empty greeting lets the socket connect without any NCID line, so the greeting
        // deadline is what ends the connection.
        rig.server.setGreeting({}); // what answers now has not yet said it is an NCID server
        QVERIFY(rig.server.listen(port));
        rig.db.clock.advance(2000);
        QTRY_COMPARE(rig.server.clientCount(), 1);
        // One millisecond before the deadline the connection is still only connecting; at the
        // deadline it is dropped and the wait grows to 4 s, since an ungreeted connection does not
        // reset it.
        rig.db.clock.advance(NcidClient::kGreetingWaitMs - 1);
        QVERIFY(rig.status.startsWith("Connecting"));
        rig.db.clock.advance(1); // a port that answers is no NCID server until it greets: the waits go on
        QVERIFY2(rig.status.contains("no NCID greeting came within 10 s")
                     && rig.status.contains("again in 4 s"),
                 qPrintable(rig.status));
        QTRY_COMPARE(rig.server.clientCount(), 0);
        rig.db.clock.advance(4000);
        QTRY_COMPARE(rig.server.clientCount(), 1);
        // A CID before the greeting is not reported; only the call after it reaches seen.
        rig.server.send("CID: *NMBR*5550111*NAME*UNGREETED*");
        rig.server.send("200 Server: ncidd (NCID) 1.14");
        QTRY_VERIFY(rig.status.startsWith("Monitoring"));
        rig.server.send("CID: *NMBR*5550100*NAME*AFTER*");
        QTRY_COMPARE(rig.seen, QStringList{"5550100|AFTER"});
        rig.db.clock.advance(NcidClient::kGreetingWaitMs); // eight seconds without a ring: the call is over,
                                                           // and the greeted connection stays
        QCOMPARE(rig.seen.last(), "-");
        QVERIFY2(rig.status.startsWith("Monitoring"), qPrintable(rig.status));

        rig.server.shutDown(); // a server that greeted starts the waits over
        QTRY_VERIFY2(rig.status.contains("Trying again in 1 s"), qPrintable(rig.status));
        rig.monitor.startStopMonitoring(); // and Stop while waiting to try again gives up
        QVERIFY(!rig.monitor.isMonitoring());
        // No timer is left on the clock after Stop, so no retry fires.
        QCOMPARE(rig.db.clock.msecsToNextTimer(), -1);
    }
};

// QTEST_MAIN gives the slots an application object and its event loop, which the sockets and the
// QTRY waits need.
QTEST_MAIN(tst_Ncid)
#include "tst_ncid.moc"
