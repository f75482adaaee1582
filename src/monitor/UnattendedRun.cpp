/*
 * Turns the caller-ID service's signals into one-line text, with status and calls on standard
 * output and messages on standard error. A minute timer restarts monitoring whenever the line is
 * not watched. While the line is down, each printed line is remembered, so a retry that repeats it
 * prints nothing new; the set empties when monitoring begins again.
 */
#include "UnattendedRun.h"

#include "CallSchema.h"
#include "CallerIdService.h"
#include "Clock.h"

#include <cstdio>

namespace
{

// Formats a call as the label, the date in the schema's format, the number and the name, e.g.
// "Call <date>, <number>, <name>".
QString described(const char* what, const LoggedCall& call)
{
    return QStringLiteral("%1 %2, %3, %4")
        .arg(QLatin1String(what), call.dateTime.toString(CallSchema::kDateTimeFormat), call.number,
             call.name);
}

} // namespace

UnattendedRun::UnattendedRun(CallerIdService& core, Clock& clock)
    : QObject(&core)
    , m_core(core)
    , m_retry(clock.createTimer())
{
    connect(&core, &CallerIdService::monitoringChanged, this, [this](bool monitoring) {
        if (monitoring)
            m_saidWhileDown.clear();
    });
    connect(&core, &CallerIdService::statusChanged, this,
            [this](const QString& text) { print(stdout, text); });
    connect(&core, &CallerIdService::message, this, [this](const QString& text) { print(stderr, text); });
    connect(&core, &CallerIdService::callCompleted, this,
            [this](const LoggedCall& call) { print(stdout, described("Call", call)); });
    connect(&core, &CallerIdService::callUpdated, this,
            [this](const LoggedCall& call) { print(stdout, described("Call updated", call)); });
    connect(m_retry.get(), &ClockTimer::timeout, this, [this] {
        // A tick that comes while a start is still under way is skipped, so a slow modem is not
        // restarted over itself. startStopMonitoring is reached only when stopped, so it starts
        // rather than stops.
        if (!m_core.isMonitoring() && !m_core.monitor().isStarting()) {
            print(stdout, QStringLiteral("Not monitoring: trying again (every minute until it works)."));
            m_core.startStopMonitoring();
        }
    });
    m_retry->start(kRetryMs);
}

UnattendedRun::~UnattendedRun() = default;

void UnattendedRun::print(std::FILE* stream, QString text)
{
    // One line, as the journal shows a message: a message's paragraphs joined.
    text = text.replace(QStringLiteral("\n\n"), QStringLiteral(": ")).simplified();
    if (!m_core.isMonitoring()) {
        // The filter applies only while not monitoring; every line prints while the line is
        // watched.
        if (m_saidWhileDown.contains(text))
            return; // a retry's words, said the first time only
        m_saidWhileDown.insert(text);
    }
    std::fprintf(stream, "%s\n", qPrintable(text));
    std::fflush(stream);
}
