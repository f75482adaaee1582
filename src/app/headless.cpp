#include "AppPaths.h"
#include "CallerIdService.h"
#include "Clock.h"
#include "CommandLine.h"
#include "ConsoleReports.h"
#include "HelpViewer.h"
#include "OtherNimbrel.h"
#include "ProcessExit.h"
#include "SingleInstance.h"
#include "SoundPlayer.h"
#include "SpeechEngine.h"
#include "TerminationSignals.h"
#include "TextViewer.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace
{

int runHeadless(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    TerminationSignals termination;
    const QMetaObject::Connection endAtOnce = QObject::connect(
        &termination, &TerminationSignals::terminationRequested, &app, [] { QCoreApplication::exit(0); });

    SystemClock clock;
    SingleInstance instance(clock);
    if (!instance.claim()) {
        QObject::connect(
            &instance, &SingleInstance::done, &app, [&instance](bool delivered, const QString& answer) {
                if (delivered)
                    std::fprintf(stderr, "nimbrel-headless: %s\n",
                                 qPrintable(OtherNimbrel::refusal(answer, true)));
                else
                    std::fprintf(
                        stderr,
                        "nimbrel-headless: another Nimbrel holds %s but did not answer within %d s. End "
                        "it (pkill -x nimbrel), then start nimbrel-headless again.\n",
                        qPrintable(instance.socketPath()), SingleInstance::kAnswerWaitMs / 1000);
                QCoreApplication::exit(1);
            });
        QTimer::singleShot(0, &instance, [&instance] { instance.askRunning(false); });
        return app.exec();
    }
    instance.setAnswer(OtherNimbrel::headlessAnswer(nullptr));

    QSettings settings(AppPaths::settingsFile(), QSettings::IniFormat);
    CanberraSoundPlayer sound;
    // Never opened without windows (no report, no help), but the devices name them.
    DesktopTextViewer viewer;
    DesktopHelpViewer help;
    const MonitorDevices devices{clock, sound, viewer, help,
                                 [&clock](const QString& engine) { return makeSpeechEngine(engine, clock); }};
    CallerIdService core(devices, AppPaths::forRunningProgram(), settings);
    new ConsoleReports(core);
    QString error;
    if (!core.load(true, &error)) {
        std::fprintf(stderr, "nimbrel-headless: %s\n", qPrintable(error));
        return 1;
    }
    instance.setAnswer(OtherNimbrel::headlessAnswer(&core));
    std::printf("%s\n", qPrintable(OtherNimbrel::headlessStarted(core)));
    std::fflush(stdout);
    QObject::disconnect(endAtOnce);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &core,
                     [&core] { core.end(true); });
    QObject::connect(&core, &CallerIdService::ended, &app, [](const QString& problem) {
        if (!problem.isEmpty())
            std::fprintf(stderr, "nimbrel-headless: %s\n", qPrintable(problem));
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
    if (line.action != CommandLine::Action::Run && line.action != CommandLine::Action::RunHeadless)
        return line.answer("nimbrel-headless");
    endProcess(runHeadless(argc, argv));
}
