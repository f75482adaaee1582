/*
 * Sends the service's status lines, messages and finished or updated calls to the process's
 * standard streams, one line per report. Status and calls go to stdout and messages to stderr, and
 * each line is flushed as soon as it is written.
 */
#include "ConsoleReports.h"

#include "CallSchema.h"
#include "CallerIdService.h"

#include <cstdio>

namespace
{

// One line a report, as the journal shows a message: a message's paragraphs joined.
void print(std::FILE* stream, QString text)
{
    // A blank line between paragraphs becomes a colon, and simplified() then folds any other
    // newlines and runs of whitespace into single spaces. For example, "Port 1 not
    // responding\n\nThe modem..." prints as "Port 1 not responding: The modem...".
    text.replace(QStringLiteral("\n\n"), QStringLiteral(": "));
    std::fprintf(stream, "%s\n", qPrintable(text.simplified()));
    std::fflush(stream);
}

QString described(const char* what, const LoggedCall& call)
{
    return QStringLiteral("%1 %2, %3, %4")
        .arg(QLatin1String(what), call.dateTime.toString(CallSchema::kDateTimeFormat), call.number,
             call.name);
}

} // namespace

// Parented to core, so it lives and dies with the service it reports on.
ConsoleReports::ConsoleReports(CallerIdService& core)
    : QObject(&core)
{
    connect(&core, &CallerIdService::statusChanged, this, [](const QString& text) { print(stdout, text); });
    connect(&core, &CallerIdService::message, this, [](const QString& text) { print(stderr, text); });
    connect(&core, &CallerIdService::callCompleted, this,
            [](const LoggedCall& call) { print(stdout, described("Call", call)); });
    connect(&core, &CallerIdService::callUpdated, this,
            [](const LoggedCall& call) { print(stdout, described("Call updated", call)); });
}
