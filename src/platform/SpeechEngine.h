#pragma once

#include "SpeechFailures.h"

#include <QObject>
#include <QString>

#include <memory>

class Clock;
class ClockTimer;
class QTextToSpeech;

// What the program needs of a speech synthesizer: say a text, and make way for the next one.
class SpeechEngine
{
public:
    virtual ~SpeechEngine() = default;
    virtual void stop() = 0;
    virtual void say(const QString& text) = 0;
};

// The engine the SpeechEngine setting names: "flite", Nimbrel's own use of flite, or a Qt TextToSpeech one.
std::unique_ptr<SpeechEngine> makeSpeechEngine(const QString& engineName, Clock& clock);

// Qt TextToSpeech with an engine asked for by name, such as speechd, for a user who sets SpeechEngine to
// it. An engine stuck in "speaking" (speechd without an audio device) is given up after a while.
class QtSpeechEngine : public QObject, public SpeechEngine
{
    Q_OBJECT
public:
    QtSpeechEngine(const QString& engineName, Clock& clock, QObject* parent = nullptr);
    ~QtSpeechEngine() override;

    // False, with the reason in problem(), when the engine is not installed or cannot speak.
    bool isUsable() const;
    QString problem() const { return m_problem; }

    void stop() override;
    void say(const QString& text) override;

signals:
    void finished();

private:
    void watchState();
    void giveUp();
    void setProblem(const QString& problem);

    std::unique_ptr<QTextToSpeech> m_speech;
    std::unique_ptr<ClockTimer> m_watchdog;
    SpeechFailures m_failures;
    QString m_problem;
};
