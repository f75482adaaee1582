#include "AppPaths.h"
#include "Clock.h"
#include "CommandLine.h"
#include "HelpViewer.h"
#include "MessageBox.h"
#include "OtherNimbrel.h"
#include "ProcessExit.h"
#include "SingleInstance.h"
#include "SoundPlayer.h"
#include "SpeechEngine.h"
#include "TerminationSignals.h"
#include "TextViewer.h"
#include "frmLineInfo.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <cstdio>

namespace
{

int runNimbrel(int argc, char* argv[], bool atLogin)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nimbrel"));
    QApplication::setApplicationVersion(QStringLiteral(NIMBREL_VERSION));
    QApplication::setApplicationDisplayName(QStringLiteral("Nimbrel"));
    // Lets the desktop match the window to the installed entry (its icon on Wayland's task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.nimbrel.Nimbrel"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Before anything is shown: logging out while a message waits must still end the program cleanly.
    // exit(), not quit(): a message box may refuse to be closed, and the end must not wait for it.
    TerminationSignals termination;
    const QMetaObject::Connection endAtOnce = QObject::connect(
        &termination, &TerminationSignals::terminationRequested, &app, [] { QApplication::exit(0); });

    SystemClock clock;
    SingleInstance instance(clock);
    if (!instance.claim()) {
        QObject::connect(
            &instance, &SingleInstance::done, &app, [&instance](bool delivered, const QString& answer) {
                if (!delivered) {
                    std::fprintf(
                        stderr,
                        "Nimbrel is already running, but did not answer at %s within %d s. If no Nimbrel "
                        "window can be found, end the stuck one (pkill -x nimbrel) and start Nimbrel "
                        "again.\n",
                        qPrintable(instance.socketPath()), SingleInstance::kAnswerWaitMs / 1000);
                    QApplication::exit(1);
                    return;
                }
                const QString refusal = OtherNimbrel::refusal(answer, false);
                if (refusal.isEmpty()) {
                    QApplication::exit(0); // the running window comes forward
                    return;
                }
                MessageBox::show(nullptr, refusal, MessageBox::Icon::Information,
                                 [] { QApplication::exit(1); });
            });
        // Queued: the answer can come at once, and exit() only ends a loop that already runs.
        QTimer::singleShot(0, &instance, [&instance] { instance.askRunning(true); });
        return app.exec();
    }
    instance.setAnswer(OtherNimbrel::windowedAnswer());

    QSettings settings(AppPaths::settingsFile(), QSettings::IniFormat);
    CanberraSoundPlayer sound;
    DesktopTextViewer viewer;
    DesktopHelpViewer help;
    const MonitorDevices devices{clock, sound, viewer, help,
                                 [&clock](const QString& engine) { return makeSpeechEngine(engine, clock); }};
    frmLineInfo window(devices, AppPaths::forRunningProgram(), settings);
    window.setStartedAtLogin(atLogin);
    QString error;
    if (!window.Form_Load(&error)) {
        MessageBox::show(nullptr, error, MessageBox::Icon::Critical, [] { QApplication::quit(); });
        app.exec();
        return 1;
    }
    // The end runs inside the event loop, which it leaves once the database is closed: calls it still
    // owes get a few seconds to be written.
    QObject::connect(&window, &frmLineInfo::exitRequested, &window, &frmLineInfo::Form_Unload);
    QObject::disconnect(endAtOnce);
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window,
                     &frmLineInfo::Form_Unload);
    QObject::connect(&window, &frmLineInfo::unloaded, &app, [](const QString& problem) {
        if (!problem.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(problem));
        QApplication::exit(problem.isEmpty() ? 0 : 1);
    });
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });

    const int status = app.exec();
    window.Form_Unload(); // the loop ended some other way: what the store still owes goes to its side file
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    // Help and version are printed before Qt looks for a display.
    const CommandLine line = CommandLine::read(argc, argv);
    if (line.action == CommandLine::Action::RunHeadless) {
        QString error;
        becomeProgramBeside("nimbrel-headless", argv, &error);
        std::fprintf(stderr, "nimbrel: %s. Reinstall Nimbrel, or start it without --headless.\n",
                     qPrintable(error));
        return 1;
    }
    if (line.action != CommandLine::Action::Run)
        return line.answer("nimbrel");
    endProcess(runNimbrel(argc, argv, line.atLogin));
}
