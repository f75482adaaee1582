/*
 * Runs the caller-ID service with no window: it claims the single instance, loads the service,
 * prints how to reach it, and serves until a termination signal or the service itself ends it.
 * Errors go to standard error and give exit status 1.
 */
#include "AppPaths.h"
#include "CallerIdService.h"
#include "CommandLine.h"
#include "OtherNimbrel.h"
#include "ProcessExit.h"
#include "SingleInstance.h"
#include "SystemDevices.h"
#include "TerminationSignals.h"
#include "UnattendedRun.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>

namespace
{

int runHeadless(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    TerminationSignals termination;

    SystemDevices system;
    SingleInstance instance(system.clock);
    // When another instance holds the claim, the refusal is printed and the event loop runs only
    // until the callback's exit(1) ends it.
    if (!OtherNimbrel::claim(instance, true, [](const QString& refusal) {
            std::fprintf(stderr, "nimbrel-headless: %s\n", qPrintable(refusal));
            QCoreApplication::exit(1);
        }))
        return app.exec();

    QSettings settings(AppPaths::settingsFile(), QSettings::IniFormat);
    CallerIdService core(system.devices(), AppPaths::forRunningProgram(), settings);
    new UnattendedRun(core, system.clock);
    QString error;
    // Returns before the event loop starts, so a failed load exits with 1 at once.
    if (!core.load(true, &error)) {
        std::fprintf(stderr, "nimbrel-headless: %s\n", qPrintable(error));
        return 1;
    }
    const QString answer = OtherNimbrel::headlessAnswer(&core);
    instance.setAnswer(answer);
    std::printf("%s\n", qPrintable(OtherNimbrel::headlessStarted(answer)));
    std::fflush(stdout);
    termination.endWith(&core, [&core] { core.end(true); });
    QObject::connect(&core, &CallerIdService::ended, &app, [](const QString& problem) {
        if (!problem.isEmpty())
            std::fprintf(stderr, "nimbrel-headless: %s\n", qPrintable(problem));
        // An empty problem means a normal end, status 0.
        QCoreApplication::exit(problem.isEmpty() ? 0 : 1);
    });
    const int status = app.exec();
    core.end(true); // the loop ended some other way: what the store still owes goes to its side file
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    const CommandLine line = CommandLine::read(argc, argv);
    // Actions other than running are answered by the command line and end here, before any Qt
    // application exists.
    if (line.action != CommandLine::Action::Run && line.action != CommandLine::Action::RunHeadless)
        return line.answer("nimbrel-headless");
    endProcess(runHeadless(argc, argv));
}
