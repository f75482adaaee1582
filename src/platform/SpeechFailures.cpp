/*
 * Logs each unheard announcement at most once a minute with one single-shot timer: the first
 * failure is logged at once and starts a quiet minute, later ones are only counted with their
 * latest reason, and each timeout logs that count and starts another minute.
 */
#include "SpeechFailures.h"

#include "Clock.h"

namespace
{

void say(const QString& what, const QString& reason)
{
    qWarning("Nimbrel: %s: %s. Check that the sound server runs and the volume is up; SpeechEngine in the "
             "settings picks another engine.",
             qPrintable(what), qPrintable(reason));
}

} // namespace

SpeechFailures::SpeechFailures(Clock& clock)
    : m_quiet(clock.createTimer())
{
    m_quiet->setSingleShot(true);
    QObject::connect(m_quiet.get(), &ClockTimer::timeout, m_quiet.get(), [this] {
        // A minute with no failure ends the quiet period without restarting the timer, so the next
        // failure is logged at once again.
        if (m_gathered == 0)
            return;
        say(QStringLiteral("%1 more announcement(s) were not heard in the last minute").arg(m_gathered),
            m_lastReason);
        m_gathered = 0;
        m_quiet->start(kQuietMs);
    });
}

SpeechFailures::~SpeechFailures() = default;

void SpeechFailures::failed(const QString& reason)
{
    if (m_quiet->isActive()) {
        ++m_gathered;
        m_lastReason = reason;
        return;
    }
    say(QStringLiteral("an announcement was not heard"), reason);
    m_quiet->start(kQuietMs);
}
