#include "FakeClock.h"
#include "FliteSpeechEngine.h"
#include "ProcessExit.h"
#include "SoundPlayer.h"
#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>

namespace
{

// The loudest sample of raw 16-bit audio.
int peak(const QByteArray& samples)
{
    int loudest = 0;
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
        loudest =
            std::max(loudest, std::abs(int(qint16(quint8(samples[i]) | (quint8(samples[i + 1]) << 8)))));
    return loudest;
}

} // namespace

// What callers hear: each text is said through the real engine onto the private null sink, whose monitor
// is recorded, so that a text said in silence fails; and the doorbell's player on the same sink.
class tst_SpeechEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || QStandardPaths::findExecutable("parec").isEmpty())
            QSKIP("needs the private PulseAudio null sink and parec");
    }

    void eachTextIsHeard_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* text :
             {"Ann is calling", "Anne is calling", "Jo is calling", "Bob is calling", "Welcome to. Nimbrel"})
            QTest::newRow(text) << text;
    }

    void eachTextIsHeard()
    {
        QFETCH(QString, text);
        QProcess recorder;
        recorder.start("parec", {"--device=null.monitor", "--raw", "--format=s16le", "--channels=1",
                                 "--rate=16000", "--latency-msec=20"});
        QVERIFY(recorder.waitForStarted());
        QTRY_VERIFY(recorder.bytesAvailable() > 0); // recording
        QByteArray heard = recorder.readAll();
        QSignalSpy finished(&m_engine, &FliteSpeechEngine::finished);
        m_engine.say(text);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(finished.first().first().toBool(), true);
        QTRY_VERIFY2_WITH_TIMEOUT(peak(heard += recorder.readAll()) > 2000, "only silence was played", 3000);
        recorder.terminate();
        recorder.waitForFinished();
    }

    void aNewTextCutsOffTheOneBeingSaid()
    {
        QSignalSpy finished(&m_engine, &FliteSpeechEngine::finished);
        m_engine.say("Christopher Columbus is calling from a long way away");
        m_engine.stop();
        m_engine.say("Bob is calling");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 15000);
        QCOMPARE(finished, (QList<QVariantList>{{false}, {true}}));
    }

    // libcanberra through a private sound server with a null sink: whether a sound could be played decides
    // between the doorbell file, the desktop's call sound and the bell.
    void playsWhatExists()
    {
        CanberraSoundPlayer player;
        QVERIFY(player.playFile(QStringLiteral(NIMBREL_DATA_DIR "/doorbell.wav")));
        QVERIFY(player.playEvent(QStringLiteral("phone-incoming-call")));
        QVERIFY(!player.playFile(QStringLiteral(NIMBREL_DATA_DIR "/no-such-sound.wav")));
        QVERIFY(!player.playEvent(QStringLiteral("no-such-sound-event")));
    }

private:
    FakeClock m_clock;
    FliteSpeechEngine m_engine{m_clock};
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    tst_SpeechEngine test;
    endProcess(QTest::qExec(&test, argc, argv)); // as the program ends: see endProcess()
}
#include "tst_speechengine.moc"
