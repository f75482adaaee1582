#include "AppPaths.h"
#include "CommandLine.h"
#include "MessageBox.h"
#include "OtherNimbrel.h"
#include "ProcessExit.h"
#include "SingleInstance.h"
#include "SystemDevices.h"
#include "TerminationSignals.h"
#include "frmLineInfo.h"

#include <QApplication>
#include <QSettings>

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
    TerminationSignals termination;

    SystemDevices system;
    SingleInstance instance(system.clock);
    if (!OtherNimbrel::claim(instance, false, [](const QString& refusal) {
            MessageBox::show(nullptr, refusal, MessageBox::Icon::Information, [] { QApplication::exit(1); });
        }))
        return app.exec();

    QSettings settings(AppPaths::settingsFile(), QSettings::IniFormat);
    frmLineInfo window(system.devices(), AppPaths::forRunningProgram(), settings);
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
    termination.endWith(&window, [&window] { window.Form_Unload(); });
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
