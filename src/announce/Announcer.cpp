/*
 * Schedules what is heard of a call: the doorbell plays at once, while the spoken text waits on a
 * single-shot speech timer so that later updates can replace it before it is said. A second
 * single-shot timer makes the speech engine shortly after welcome and hands it to the speech
 * service; until then, speaking does nothing.
 */
#include "Announcer.h"

#include "Announcement.h"
#include "Clock.h"
#include "SpeechEngine.h"

Announcer::Announcer(Clock& clock, SoundPlayer& player, const QString& appPath, MakeEngine makeEngine,
                     QObject* parent)
    : QObject(parent)
    , m_makeEngine(std::move(makeEngine))
    , m_sound(player, appPath)
    , m_speechTimer(clock.createTimer())
    , m_engineTimer(clock.createTimer())
{
    m_speechTimer->setSingleShot(true);
    m_engineTimer->setSingleShot(true);
    // Reads m_announceText when the timer fires, not when it was armed, which is how updateCall
    // and a repeated armSpeech change the words.
    connect(m_speechTimer.get(), &ClockTimer::timeout, this, [this] { m_speech.SpeakText(m_announceText); });
    connect(m_engineTimer.get(), &ClockTimer::timeout, this, [this] {
        if (m_makeEngine)
            m_engine = m_makeEngine();
        m_speech.setEngine(m_engine.get());
    });
}

Announcer::~Announcer() = default;

void Announcer::welcome()
{
    m_engineTimer->start(kSpeechEngineDelayMs);
    armSpeech(QStringLiteral("Welcome to. Nimbrel"));
}

void Announcer::announceCall(const LoggedCall& call, bool ringDoorbell)
{
    if (ringDoorbell)
        m_sound.PlayDoorbell();
    armSpeech(announcementFor(call.name));
}

void Announcer::updateCall(const LoggedCall& call, bool ringDoorbell)
{
    // A late lookup rings the doorbell even when the user has closed the pop-up: the call still rings.
    if (ringDoorbell)
        m_sound.PlayDoorbell();
    if (m_speechTimer->isActive())
        m_announceText = announcementFor(call.name);
}

void Announcer::armSpeech(const QString& text)
{
    m_announceText = text;
    if (!m_speechTimer->isActive())
        m_speechTimer->start(kSpeechDelayMs);
}

void Announcer::stop()
{
    m_speechTimer->stop();
    if (m_engine)
        m_engine->stop();
}
