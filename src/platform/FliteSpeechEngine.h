#pragma once

#include "SpeechEngine.h"
#include "SpeechFailures.h"

#include <QObject>
#include <QTemporaryDir>

struct ca_context;
struct cst_voice_struct;

// flite's own library synthesises the text into a wave file, and libcanberra plays it through the
// desktop's sound server, as it plays the doorbell. Qt 6.4's flite plugin is not used: it treats a short
// write to its audio sink as fatal, which on PulseAudio loses some short texts ("Ann is calling") every
// time with "Audio streaming error", and can leave the next one "speaking" for ever.
class FliteSpeechEngine : public QObject, public SpeechEngine
{
    Q_OBJECT
public:
    // The SpeechEngine setting that picks it; any other name is a Qt TextToSpeech engine.
    static constexpr const char* kName = "flite";

    explicit FliteSpeechEngine(Clock& clock, QObject* parent = nullptr);
    ~FliteSpeechEngine() override;

    // Cuts off what is being said.
    void stop() override;
    void say(const QString& text) override;

signals:
    // A text has ended: said to the end, cut off, or not heard.
    void finished(bool heard);

private:
    static void playedCallback(ca_context* context, quint32 id, int error, void* engine);
    void played(quint32 id, int error);
    void fail(const QString& reason);
    bool openSound(QString* error);
    QString fileOf(quint32 id) const;

    cst_voice_struct* m_voice = nullptr;
    ca_context* m_context = nullptr;
    QTemporaryDir m_files;
    quint32 m_lastId = 0;
    SpeechFailures m_failures;
};
