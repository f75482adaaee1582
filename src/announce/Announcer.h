#pragma once

#include "LoggedCall.h"
#include "SoundService.h"
#include "SpeechService.h"

#include <QObject>

#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class SoundPlayer;
class SpeechEngine;

// What a call sounds like: the doorbell for a caller whose phone-list entry asks for it, rung once a call
// whenever the lookup finds it, and the announcement said a moment after the call is shown.
class Announcer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSpeechDelayMs = 1500;
    // Some speech engines take seconds to start: the engine is made once the program is up, never on a call.
    static constexpr int kSpeechEngineDelayMs = 300;
    using MakeEngine = std::function<std::unique_ptr<SpeechEngine>()>;

    Announcer(Clock& clock, SoundPlayer& player, const QString& appPath, MakeEngine makeEngine,
              QObject* parent = nullptr);
    ~Announcer() override;

    // Makes the speech engine and says the welcome.
    void welcome();
    void announceCall(const LoggedCall& call, bool ringDoorbell);
    // The same call, completed by a late caller-ID line: the announcement not yet said is brought up to
    // date; one already said is not repeated.
    void updateCall(const LoggedCall& call, bool ringDoorbell);
    // Says the text 1.5 seconds from now; a second arming before then replaces the text, not the time.
    void armSpeech(const QString& text);
    void stop();

    SpeechService& speech() { return m_speech; }

private:
    MakeEngine m_makeEngine;
    std::unique_ptr<SpeechEngine> m_engine;
    SpeechService m_speech;
    SoundService m_sound;
    QString m_announceText;
    std::unique_ptr<ClockTimer> m_speechTimer;
    std::unique_ptr<ClockTimer> m_engineTimer;
};
