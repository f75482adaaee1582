/*
 * Tests ScenarioPlayer's script parsing for each kind of step and its error text. The last test
 * plays a script through a real pseudo-terminal, read from the device path as the program would.
 * Each data row is a tuple of script text, expected kind, bytes and wait. The script is wrapped in
 * a comment line and a blank line, so exactly one step must come out.
 */
#include "ModemSimulator.h"
#include "ScenarioPlayer.h"
#include "TestSupport.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{

// A script line; the step's kind, bytes and wait.
using ScriptStep = std::tuple<QString, int, QByteArray, int>;

} // namespace

class tst_ModemSim : public QObject
{
    Q_OBJECT
private slots:
    void scriptSteps_data()
    {
        QTest::addColumn<ScriptStep>("row");
        // The surrounding spaces are trimmed away and the inner ones are kept.
        QTest::newRow("a modem line")
            << ScriptStep{"  NMBR = 555  ", int(ScenarioPlayer::Step::Line), QByteArray("NMBR = 555"), 0};
        QTest::newRow("raw bytes with escapes, a last backslash as it stands")
            << ScriptStep{"raw A\\\\B\\r\\n\\x00\\xffZ\\", int(ScenarioPlayer::Step::Raw),
                          QByteArray("A\\B\r\n\0\xffZ\\", 9), 0};
        QTest::newRow("a pause") << ScriptStep{"wait 250", int(ScenarioPlayer::Step::Wait), QByteArray(),
                                               250};
        QTest::newRow("unplug") << ScriptStep{"unplug", int(ScenarioPlayer::Step::Unplug), QByteArray(), 0};
    }

    void scriptSteps()
    {
        QFETCH(ScriptStep, row);
        const auto& [script, kind, bytes, waitMs] = row;
        QString error;
        const QList<ScenarioPlayer::Step> steps =
            ScenarioPlayer::parse("# a comment\n\n" + script + "\n", &error);
        QCOMPARE(steps.size(), 1);
        QCOMPARE(int(steps.first().kind), kind);
        QCOMPARE(steps.first().bytes, bytes);
        QCOMPARE(steps.first().waitMs, waitMs);
    }

    void badWaitIsReported()
    {
        QString error;
        QVERIFY(ScenarioPlayer::parse("RING\nwait soon\n", &error).isEmpty());
        QCOMPARE(error, QStringLiteral("line 2: 'wait' needs a number of milliseconds"));
    }

    void playSendsTheLinesAndUnplugs()
    {
        // "cr" makes lines end in CR alone, which gives the expected "RING\rNMBR=5\r".
        ModemSimulator modem(ModemProfile::fromText("cr", nullptr));
        QString error;
        QVERIFY(modem.start(&error));
        // Opening the slave non-blocking lets the read below return what is already there.
        const int program = ::open(qPrintable(modem.devicePath()), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(program >= 0);
        ScenarioPlayer player(modem);
        QSignalSpy finished(&player, &ScenarioPlayer::finished);
        player.play(ScenarioPlayer::parse("RING\nwait 20\nNMBR=5\n", &error));
        QVERIFY(player.isPlaying());
        QTRY_COMPARE(finished.count(), 1);
        char buffer[64] = {};
        // One read is expected to return both lines, sent across the wait.
        const ssize_t n = ::read(program, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer, int(n)), QByteArray("RING\rNMBR=5\r"));
        player.play(ScenarioPlayer::parse("unplug\n", &error));
        // The check right after play() expects the unplug to take effect before play() returns,
        // with the device node gone.
        QVERIFY(!modem.isPlugged());
        QVERIFY(!QFile::exists(modem.devicePath()));
        ::close(program);
    }
};

QTEST_GUILESS_MAIN(tst_ModemSim)
#include "tst_modemsim.moc"
