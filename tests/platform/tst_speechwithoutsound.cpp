#include "FakeClock.h"
#include "FliteSpeechEngine.h"
#include "TestSupport.h"

#include <QRegularExpression>

// Run with no sound server at all: every announcement fails, each one ends, and each one is said on
// stderr, the first at once and the rest gathered into a line a minute.
class tst_SpeechWithoutSound : public QObject
{
    Q_OBJECT
private slots:
    void eachUnheardAnnouncementIsSaid()
    {
        FakeClock clock;
        FliteSpeechEngine engine(clock);
        QSignalSpy finished(&engine, &FliteSpeechEngine::finished);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Nimbrel: an announcement was not heard: no sound could be "
                                                "played .*Check that the sound server runs"));
        for (const char* text : {"Ann is calling", "Bob is calling", "Carol is calling"})
            engine.say(text);
        QCOMPARE(finished, (QList<QVariantList>{{false}, {false}, {false}}));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Nimbrel: 2 more announcement\\(s\\) were not heard in the "
                                                "last minute: no sound could be played"));
        clock.advance(SpeechFailures::kQuietMs);
        clock.advance(SpeechFailures::kQuietMs); // nothing more to say

        // A Qt engine named in the settings that is not installed: said at the start, and at each call.
        QTest::ignoreMessage(QtWarningMsg,
                             "Nimbrel: callers are not spoken: the speech engine \"no-such-engine\" "
                             "is not installed");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Nimbrel: an announcement was not heard: the "
                                                "speech engine \"no-such-engine\" is not installed"));
        makeSpeechEngine("no-such-engine", clock)->say("nobody hears this");
    }
};

QTEST_GUILESS_MAIN(tst_SpeechWithoutSound)
#include "tst_speechwithoutsound.moc"
