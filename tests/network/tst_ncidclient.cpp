#include "LineMonitor.h"
#include "NcidLine.h"
#include "NcidPeer.h"
#include "TestDatabase.h"

namespace
{

// The line monitor watching a stand-in NCID server.
struct NetworkRig {
    // Listens on a free loopback port and turns the monitor's signals into plain strings, so
    // checks compare lists: number|name, " ding" for the ring flag, "-" for a call that is over.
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
    // Must stay below db: members are built in declaration order and monitor takes db's store and
    // clock.
    LineMonitor monitor{db.store, db.clock};
    QString status;
    QStringList seen;
};

} // namespace

// Each slot runs on its own rig or data row, with no state kept in the class.
class tst_NcidClient : public QObject
{
    Q_OBJECT
private slots:
    void serverLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("read"); // "call number|name", "ring N", "greeting TEXT", "end", "other"
        // Lines as the NCID API document shows them.
        QTest::newRow("a call") << QByteArray(
            "CID: *DATE*10102016*TIME*1601*LINE*POTS*NMBR*4075551212*MESG*NONE*NAME*"
            "JOHN ON JOB*") << "call 4075551212|JOHN ON JOB";
        QTest::newRow("fields in another order, the ones not needed skipped")
            << QByteArray("CID: *NAME*ANN SMITH*LOCA*SPRINGFIELD*NMBR*5550100*DATE*12072026*")
            << "call 5550100|ANN SMITH";
        // Out-of-area and private both collapse to one letter in number and name.
        QTest::newRow("out of area") << QByteArray(
            "CID: *DATE*12072026*TIME*0930*LINE*-*NMBR*OUT-OF-AREA*MESG*NONE*NAME*"
            "OUT-OF-AREA*") << "call O|O";
        QTest::newRow("private and anonymous")
            << QByteArray("CID: *NMBR*PRIVATE*NAME*ANONYMOUS*") << "call P|P";
        // No-number and no-name, like a lone dash, read as empty.
        QTest::newRow("no name, no number, none")
            << QByteArray("CID: *NMBR*NO-NUMBER*NAME*NO NAME*LINE*-*") << "call |";
        QTest::newRow("a dash is none") << QByteArray("CID: *NMBR*-*NAME*-*") << "call |";
        // Only the field markers split a line, so a value may begin with a star.
        QTest::newRow("stars in values") << QByteArray("CID: *NMBR**67*NAME**STAR FIRST*") << "call *67|*STAR FIRST";
        QTest::newRow("a star in the last value") << QByteArray("CID: *NMBR*5550100*NAME*STAR*CO*")
                                                  << "call 5550100|STAR*CO";
        // Characters such as ? and @ pass through the name unchanged.
        QTest::newRow("a mail address") << QByteArray("CID: *NAME*?a_name@home*NMBR*5550100*")
                                        << "call 5550100|?a_name@home";
        // Invalid UTF-8 in the name falls back to Latin-1.
        QTest::newRow("UTF-8, and Latin-1 where it is not") << QByteArray("CID: *NMBR*V\xc3\xa4h*NAME*M\xfcller*")
                                                             << QStringLiteral("call V\u00e4h|M\u00fcller");
        // Hang-up, blocked and other call types all read as plain calls; only number and name are
        // compared here.
        for (const char* kind : {"HUP", "BLK", "PID", "WID"})
            QTest::newRow(kind) << QByteArray(kind) + ": *DATE*12072026*NMBR*5550100*NAME*ANN*" << "call 5550100|ANN";
        QTest::newRow("a ring") << QByteArray("CIDINFO: *LINE*POTS*RING*2*TIME*09:30:05*") << "ring 2";
        QTest::newRow("ringing over") << QByteArray("CIDINFO: *LINE*POTS*RING*0*") << "ring 0";
        QTest::newRow("greeting") << QByteArray("200 Server: ncidd (NCID) 1.14")
                                  << "greeting Server: ncidd (NCID) 1.14";
        QTest::newRow("end of the start-up") << QByteArray("300 End of connection startup") << "end";
        // Anything that is not a live call, a ring count, the greeting or the end of start-up
        // reads as other.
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
        QString seen;
        // seen stays empty for a kind not handled, which fails the compare.
        switch (message.kind) {
        case NcidLine::Kind::Call:
            seen = "call " + message.number + '|' + message.name;
            break;
        case NcidLine::Kind::RingInfo:
            seen = "ring " + QString::number(message.ring);
            break;
        case NcidLine::Kind::Greeting:
            seen = "greeting " + message.text;
            break;
        case NcidLine::Kind::StartupEnd:
            seen = "end";
            break;
        case NcidLine::Kind::Other:
            seen = "other";
            break;
        }
        QCOMPARE(seen, read);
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
        rig.monitor.startStopMonitoring();
        QVERIFY(rig.monitor.isMonitoring());
        QCOMPARE(monitoring.count(), 1); // the window's Start becomes Stop
        QCOMPARE(monitoring.first().first().toBool(), true);
        QTRY_VERIFY(
            rig.status.startsWith(QString("Monitoring the NCID server 127.0.0.1:%1").arg(rig.server.port())));
        // The monitor identifies itself first and asks for no call log second.
        QTRY_COMPARE(rig.server.received.size(), 2);
        QVERIFY(rig.server.received.at(0).startsWith("HELLO: IDENT: client Nimbrel"));
        QCOMPARE(rig.server.received.at(1), QByteArray("HELLO: CMD: no_log"));

        rig.server.send("CIDINFO: *LINE*POTS*RING*1*");
        // A control character from the peer is dropped before the number is looked up.
        rig.server.send("CID: *DATE*12072026*TIME*0930*LINE*POTS*NMBR*555\x7f"
                        "1234*MESG*NONE*NAME*SMITH ANN*");
        rig.server.send("CIDINFO: *LINE*POTS*RING*2*");
        rig.server.send("MSG: a message is no call");
        rig.server.send("CIDINFO: *LINE*POTS*RING*0*");
        // A private call is logged and reported with Blocked as both its number and its name.
        rig.server.send("CID: *NMBR*PRIVATE*NAME*PRIVATE*");
        QTRY_COMPARE(rig.seen, (QStringList{"5551234|Ann ding", "-", "Blocked|Blocked"}));
        QCOMPARE(rig.db.calls(), (QStringList{"1|5551234|Ann", "2|Blocked|Blocked"}));

        // A burst, such as a log replayed by the server, is read a slice at a time: the windows have their
        // turns while it is logged, and no call is lost.
        const int burst = 3 * NcidClient::kLinesPerTurn;
        QList<QByteArray> lines;
        for (int i = 0; i < burst; ++i)
            lines << "CID: *NMBR*" + QByteArray::number(7000 + i) + "*NAME*BURST*";
        // Filled in by the queued call set up below, with the number of burst calls logged at the
        // event-loop turn after the first.
        int loggedAtTheNextTurn = 0;
        QObject::connect(
            &rig.monitor, &LineMonitor::callCompleted, &rig.monitor,
            [&] {
                QMetaObject::invokeMethod(
                    &rig.monitor, [&] { loggedAtTheNextTurn = rig.db.calls().size() - 2; }, Qt::QueuedConnection);
            },
            Qt::SingleShotConnection);
        // One write for the whole burst; any turn the event loop gets comes from the client's own
        // slicing.
        rig.server.send(lines.join("\r\n"));
        QTRY_COMPARE(rig.db.calls().size(), 2 + burst);
        QCoreApplication::processEvents();
        // A count strictly between 0 and the burst size shows the event loop ran while the burst
        // was still being logged.
        QVERIFY2(loggedAtTheNextTurn > 0 && loggedAtTheNextTurn < burst, qPrintable(QString::number(loggedAtTheNextTurn)));
        // Gapless ids ending at 2 + burst, with the last number sent, show that no burst line was
        // lost.
        QCOMPARE(rig.db.calls().last(), QString("%1|%2|BURST").arg(2 + burst).arg(7000 + burst - 1));
    }

    void reconnectsUntilStopped()
    {
        NetworkRig rig;
        const quint16 port = rig.server.port();
        rig.monitor.startStopMonitoring();
        QTRY_COMPARE(rig.server.clientCount(), 1);
        QTRY_VERIFY(rig.status.startsWith("Monitoring"));

        // Losing the server keeps monitoring on; the retry wait doubles after each failed try.
        rig.server.shutDown();
        QTRY_VERIFY(rig.status.contains("cannot be reached"));
        QVERIFY2(rig.status.contains("Trying again in 1 s"), qPrintable(rig.status));
        QVERIFY(rig.monitor.isMonitoring());
        rig.db.clock.advance(1000); // the server is still away: the next wait is longer
        QTRY_VERIFY(rig.status.contains("Trying again in 2 s"));

        // Reopened on the same port but silent, so the connection is made and then awaits a
        // greeting.
        rig.server.setGreeting({}); // what answers now has not yet said it is an NCID server
        QVERIFY(rig.server.listen(port));
        rig.db.clock.advance(2000);
        QTRY_COMPARE(rig.server.clientCount(), 1);
        // Still connecting one millisecond before the greeting deadline; at the deadline it is
        // dropped and the wait doubles again.
        rig.db.clock.advance(NcidClient::kGreetingWaitMs - 1);
        QVERIFY(rig.status.startsWith("Connecting"));
        rig.db.clock.advance(1); // a port that answers is no NCID server until it greets: the waits go on
        QVERIFY2(rig.status.contains("no NCID greeting came within 10 s")
                     && rig.status.contains("again in 4 s"),
                 qPrintable(rig.status));
        QTRY_COMPARE(rig.server.clientCount(), 0);
        rig.db.clock.advance(4000);
        QTRY_COMPARE(rig.server.clientCount(), 1);
        // Not greeted yet, so this call is not reported.
        rig.server.send("CID: *NMBR*5550111*NAME*UNGREETED*");
        rig.server.send("200 Server: ncidd (NCID) 1.14");
        QTRY_VERIFY(rig.status.startsWith("Monitoring"));
        rig.server.send("CID: *NMBR*5550100*NAME*AFTER*");
        QTRY_COMPARE(rig.seen, QStringList{"5550100|AFTER"});
        rig.db.clock.advance(NcidClient::kGreetingWaitMs); // eight seconds without a ring: the call is over,
                                                           // and the greeted connection stays
        QCOMPARE(rig.seen.last(), "-");
        QVERIFY2(rig.status.startsWith("Monitoring"), qPrintable(rig.status));

        // After a greeted connection the retry wait starts over at 1 s.
        rig.server.shutDown(); // a server that greeted starts the waits over
        QTRY_VERIFY2(rig.status.contains("Trying again in 1 s"), qPrintable(rig.status));
        rig.monitor.startStopMonitoring(); // and Stop while waiting to try again gives up
        QVERIFY(!rig.monitor.isMonitoring());
        // No timer is left on the clock after Stop, so no retry fires.
        QCOMPARE(rig.db.clock.msecsToNextTimer(), -1);

    }
};

// QTEST_GUILESS_MAIN gives a QCoreApplication, enough since nothing here shows a widget.
QTEST_GUILESS_MAIN(tst_NcidClient)
#include "tst_ncidclient.moc"
