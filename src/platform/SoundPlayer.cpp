/*
 * Plays sounds through libcanberra. Its context is opened on the first sound and kept until the
 * player is destroyed. A failed open is remembered, so later sounds fail at once instead of trying
 * to connect again.
 */
#include "SoundPlayer.h"

#include <canberra.h>

CanberraSoundPlayer::CanberraSoundPlayer() = default;

ca_context* openCanberra(int* result)
{
    ca_context* context = nullptr;
    *result = ca_context_create(&context);
    if (*result != CA_SUCCESS)
        return nullptr;
    // The application name is set before the context is opened.
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Nimbrel", nullptr);
    *result = ca_context_open(context);
    if (*result != CA_SUCCESS) {
        // A context that was created but failed to open is destroyed here, so it does not leak.
        ca_context_destroy(context);
        return nullptr;
    }
    return context;
}

bool CanberraSoundPlayer::open()
{
    // Opened at the first sound rather than at start-up: connecting to the sound server takes time.
    if (m_context || m_openFailed)
        return m_context;
    int result = CA_SUCCESS;
    m_context = openCanberra(&result);
    // Once set, the failure flag makes open() return false without trying again.
    m_openFailed = !m_context;
    return m_context;
}

CanberraSoundPlayer::~CanberraSoundPlayer()
{
    if (m_context)
        ca_context_destroy(m_context);
}

bool CanberraSoundPlayer::playFile(const QString& path)
{
    return open()
           && ca_context_play(m_context, 0, CA_PROP_MEDIA_FILENAME, path.toLocal8Bit().constData(),
                              CA_PROP_MEDIA_ROLE, "event", nullptr)
                  == CA_SUCCESS;
}

bool CanberraSoundPlayer::playEvent(const QString& eventId)
{
    return open()
           && ca_context_play(m_context, 0, CA_PROP_EVENT_ID, eventId.toLatin1().constData(), nullptr)
                  == CA_SUCCESS;
}
