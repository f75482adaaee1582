/*
 * Speaks text by synthesising it with flite into a wave file in a private temporary folder, then
 * playing that file through libcanberra. say checks the voice, the folder and the sound context in
 * turn, stops the previous text, numbers the new one and plays it under that number. The play
 * callback is passed to the program's thread, where played deletes the file and emits finished.
 * Every failure is recorded in m_failures and also emits finished(false).
 */
#include "FliteSpeechEngine.h"

#include "AppPaths.h"
#include "SoundPlayer.h"

#include <QFile>

#include <canberra.h>
#include <flite/flite.h>

// These are the registration functions of flite's cmu_us_kal16 voice, declared here by hand with C
// linkage.
extern "C" cst_voice* register_cmu_us_kal16(const char* voxdir);
extern "C" void unregister_cmu_us_kal16(cst_voice* voice);

FliteSpeechEngine::FliteSpeechEngine(Clock& clock, QObject* parent)
    : QObject(parent)
    // Private to the user and in memory; each text's wave file goes once played, the folder at the end.
    , m_files(AppPaths::runtimeFolder() + QStringLiteral("/nimbrel-speech-XXXXXX"))
    , m_failures(clock)
{
    // flite is initialised before the voice is registered; a null result leaves m_voice empty, and
    // say then fails on every text.
    flite_init();
    m_voice = register_cmu_us_kal16(nullptr);
}

FliteSpeechEngine::~FliteSpeechEngine()
{
    if (m_context)
        ca_context_destroy(m_context); // cancels what still plays, and its callbacks with it
    if (m_voice)
        unregister_cmu_us_kal16(m_voice);
}

bool FliteSpeechEngine::openSound(QString* error)
{
    // Tried again at each text while it fails: the sound server may start after the program.
    if (m_context)
        return true;
    int result = CA_SUCCESS;
    // When opening fails, result holds libcanberra's error code, which ca_strerror turns into the
    // reason.
    m_context = openCanberra(&result);
    if (!m_context)
        *error = QStringLiteral("no sound could be played (%1)").arg(QString::fromUtf8(ca_strerror(result)));
    return m_context;
}

QString FliteSpeechEngine::fileOf(quint32 id) const
{
    return m_files.filePath(QString::number(id) + QStringLiteral(".wav"));
}

void FliteSpeechEngine::stop()
{
    // m_lastId is 0 only before the first text; cancelling by that id stops just the last text
    // played.
    if (m_context && m_lastId != 0)
        ca_context_cancel(m_context, m_lastId);
}

void FliteSpeechEngine::say(const QString& text)
{
    QString error;
    if (!m_voice)
        return fail(QStringLiteral("flite's voice cmu_us_kal16 could not be loaded"));
    if (!m_files.isValid())
        return fail(QStringLiteral("no folder for its sound: ") + m_files.errorString());
    if (!openSound(&error))
        return fail(error);
    // A cut-off text's callback arrives later with CA_ERROR_CANCELED; it deletes that text's file
    // and emits finished(false).
    stop();
    // Ids start at 1 and each text has its own file, such as 1.wav then 2.wav, so a cancelled
    // text's file is removed by its own id.
    const quint32 id = ++m_lastId;
    const QByteArray path = QFile::encodeName(fileOf(id));
    cst_wave* wave = flite_text_to_wave(text.toUtf8().constData(), m_voice);
    const bool saved = wave && cst_wave_save_riff(wave, path.constData()) == CST_OK_FORMAT;
    delete_wave(wave);
    if (!saved)
        return fail(QStringLiteral("the text could not be synthesised into ") + QFile::decodeName(path));
    ca_proplist* properties = nullptr;
    ca_proplist_create(&properties);
    ca_proplist_sets(properties, CA_PROP_MEDIA_FILENAME, path.constData());
    ca_proplist_sets(properties, CA_PROP_MEDIA_ROLE, "event");
    // Cache control is "never" because each file is played once and then deleted.
    ca_proplist_sets(properties, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
    const int result = ca_context_play_full(m_context, id, properties, &FliteSpeechEngine::playedCallback, this);
    ca_proplist_destroy(properties);
    // When playing cannot start, no callback will come, so played is called directly to delete the
    // file and report the failure.
    if (result != CA_SUCCESS)
        played(id, result);
}

void FliteSpeechEngine::playedCallback(ca_context*, quint32 id, int error, void* engine)
{
    // Called on canberra's own thread: the engine hears of it on the program's.
    auto* self = static_cast<FliteSpeechEngine*>(engine);
    // A queued call runs played on the engine's thread, so libcanberra's thread never touches the
    // engine's state.
    QMetaObject::invokeMethod(self, [self, id, error] { self->played(id, error); }, Qt::QueuedConnection);
}

void FliteSpeechEngine::played(quint32 id, int error)
{
    QFile::remove(fileOf(id));
    // A cancelled text is not recorded as a failure; it emits finished(false) only. Any other
    // error is recorded through fail.
    if (error != CA_SUCCESS && error != CA_ERROR_CANCELED)
        return fail(QStringLiteral("the sound server did not play it (%1)").arg(QString::fromUtf8(ca_strerror(error))));
    emit finished(error == CA_SUCCESS);
}

void FliteSpeechEngine::fail(const QString& reason)
{
    m_failures.failed(reason);
    emit finished(false);
}
