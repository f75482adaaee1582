// The real nimbrel executable, run as a user runs it: in a program folder of its own, with its settings
// pointing at a simulated modem.
#include "ModemSimulator.h"
#include "NcidPeer.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <array>
#include <csignal>

namespace
{

// The arguments; the exit code; the start of what is printed on stdout; a part of what is printed on stderr.
using CommandLine = std::tuple<QStringList, int, QString, QString>;

} // namespace

class tst_Program : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a fresh folder and modem simulator. init rebuilds them, and cleanup
        // destroys them.
        m_dir = std::make_unique<QTemporaryDir>();
        m_modem = std::make_unique<ModemSimulator>(ModemProfile::fromText("accept=AT#CID=1", nullptr));
        QString error;
        QVERIFY2(m_modem->start(&error), qPrintable(error));
        QDir(m_dir->path()).mkpath("program");
        QDir(m_dir->path()).mkpath("config/Nimbrel");
        QDir(m_dir->path()).mkpath("run");
        // The XDG base directory rules want the runtime directory readable only by its owner; Qt
        // warns about one that is not.
        QFile::setPermissions(m_dir->filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Both executables sit in "program", where the program keeps callerid.mdb beside itself,
        // as read at the check on the PhoneCalls rows.
        for (const char* program : {NIMBREL_EXECUTABLE, NIMBREL_HEADLESS_EXECUTABLE})
            QVERIFY(QFile::copy(program, m_dir->filePath("program/" + QFileInfo(program).fileName())));
        // This is the settings file the program reads, because startNimbrel points XDG_CONFIG_HOME
        // at "config".
        QSettings settings(m_dir->filePath("config/Nimbrel/Nimbrel.conf"), QSettings::IniFormat);
        settings.setValue("Properties/CommPort", "1");
        settings.setValue("Properties/StartMonitoring", "True");
        settings.setValue("Ports/COM1", m_modem->devicePath());
    }

    void cleanup()
    {
        m_modem.reset();
        m_dir.reset();
    }

    void oneNimbrelLogsEachCallAndEndsOnASignal_data()
    {
        QTest::addColumn<bool>("headless");
        QTest::addColumn<int>("signal");
        QTest::newRow("windowed, SIGINT as from Ctrl-C") << false << int(SIGINT);
        QTest::newRow("headless with no display, SIGTERM as systemd stops it") << true << int(SIGTERM);
    }

    // Either program logs a call and ends cleanly on a signal; while one runs, a start of the other says
    // so and ends. The headless one serves the call to an NCID client and never maps QtWidgets.
    void oneNimbrelLogsEachCallAndEndsOnASignal()
    {
        QFETCH(bool, headless);
        QFETCH(int, signal);
        QSettings(m_dir->filePath("config/Nimbrel/Nimbrel.conf"), QSettings::IniFormat)
            .setValue("Properties/ServeNCID", "True");
        QProcess nimbrel, other;
        startNimbrel(nimbrel, headless ? QStringList{"--headless"} : QStringList{}, headless);
        // Receiving AT#CID=1 shows that monitoring has started. The long wait allows for process
        // start-up.
        QTRY_VERIFY_WITH_TIMEOUT(m_modem->commandsReceived().contains("AT#CID=1"), 15000);
        std::unique_ptr<NcidPeerClient> client;
        if (headless) {
            const auto port =
                QRegularExpression("ncid://localhost:(\\d+)").match(nimbrel.readAllStandardOutput());
            QVERIFY(port.hasMatch());
            client = std::make_unique<NcidPeerClient>(port.captured(1).toUShort());
            // The client waits for the end of the connection start-up, so the call is served to a
            // connected client.
            QTRY_VERIFY(client->read().contains("300 End of connection startup"));
            // /proc/<pid>/maps lists the libraries loaded into the process. Core present and
            // Widgets absent shows the headless run never loaded widgets.
            const QByteArray maps = TestSupport::fileBytes(QString("/proc/%1/maps").arg(nimbrel.processId()));
            QVERIFY(maps.contains("libQt6Core") && !maps.contains("libQt6Widgets"));
        }
        m_modem->sendLine("RING");
        m_modem->sendLine("NMBR=5551234");
        const QString database = m_dir->filePath("program/callerid.mdb");
        // The number is logged as "Unknown Caller" because the new phone list names nobody.
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::readRows(database, "SELECT number, name FROM PhoneCalls"),
                                  QStringList{"5551234|Unknown Caller"}, 5000);
        if (client)
            QTRY_VERIFY(client->read().join('\n').contains("*NMBR*5551234*"));

        // The second start is always the other kind: headless after windowed, windowed after
        // headless.
        startNimbrel(other, headless ? QStringList{} : QStringList{"--headless"});
        QByteArray said;
        // readAllStandardError returns only bytes not read before, so they are gathered in `said`.
        // A message split across two reads is still found.
        QTRY_VERIFY_WITH_TIMEOUT((said += other.readAllStandardError())
                                     .contains(headless ? "systemctl --user stop nimbrel-headless"
                                                        : "already running with its windows"),
                                 10000);
        other.terminate(); // the windowed start's message waits for its OK
        QTRY_COMPARE_WITH_TIMEOUT(other.state(), QProcess::NotRunning, 10000);
        ::kill(pid_t(nimbrel.processId()), signal);
        // A normal exit with code 0 after the signal shows the signal was handled, not fatal.
        QVERIFY(nimbrel.waitForFinished(10000));
        QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nimbrel.exitCode(), 0);
        QSettings settings(m_dir->filePath("config/Nimbrel/Nimbrel.conf"), QSettings::IniFormat);
        // These settings are present only because the program saved them on its way out.
        // Window/Top is written only by the windowed one.
        QCOMPARE(settings.value("Properties/UseNameList").toString(), QStringLiteral("False"));
        QCOMPARE(settings.contains("Window/Top"), !headless);
        // SQLite removes the -wal file when the last connection closes the database, so its
        // presence means the close never happened.
        QVERIFY2(!QFile::exists(database + "-wal"), "the database was not closed");
    }

    // Started five times at once, as by an eager double click at login: one runs and monitors at once, as
    // started at login, and the others bring it forward and end.
    void simultaneousStartsLeaveOneRunning()
    {
        // With StartMonitoring off, any ATZ the modem sees can come only from the --autostart
        // start.
        QSettings(m_dir->filePath("config/Nimbrel/Nimbrel.conf"), QSettings::IniFormat)
            .setValue("Properties/StartMonitoring", "False");
        std::array<QProcess, 5> starts;
        for (QProcess& start : starts)
            startNimbrel(start, {"--autostart"});
        const auto ended = [&] {
            return std::count_if(starts.begin(), starts.end(),
                                 [](const QProcess& start) { return start.state() == QProcess::NotRunning; });
        };
        // Four of the five starts must end. The one left is then checked to be monitoring.
        QTRY_COMPARE_WITH_TIMEOUT(ended(), 4, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_modem->commandsReceived().contains("ATZ"), 15000); // the one left monitors
        for (QProcess& start : starts) {
            // Starts that ended must exit with 0, since finding another copy running is not an
            // error. The one still running is terminated.
            if (start.state() == QProcess::NotRunning)
                QCOMPARE(start.exitCode(), 0);
            else
                start.terminate();
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended(), 5, 10000);
        // Exactly one ATZ shows that only one instance ever opened the modem.
        QCOMPARE(m_modem->commandsReceived().count("ATZ"), 1);
    }

    void commandLineIsAnsweredWithoutADisplay_data()
    {
        QTest::addColumn<CommandLine>("row");
        QTest::newRow("version") << CommandLine{{"--version"}, 0, "Nimbrel " NIMBREL_VERSION "\n", ""};
        QTest::newRow("help") << CommandLine{
            {"--help"}, 0, "Usage: nimbrel [--headless | --help | --version]\n", ""};
        QTest::newRow("an unknown option")
            << CommandLine{{"--port=3"}, 2, "", "nimbrel: Unknown option 'port'.\nTry 'nimbrel --help'."};
    }

    void commandLineIsAnsweredWithoutADisplay()
    {
        QFETCH(CommandLine, row);
        const auto& [arguments, exitCode, output, errors] = row;
        QProcess nimbrel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb"); // would abort if it looked for a display
        // With no display to find, an xcb run would abort. The rows pass only if the options are
        // answered before any display is looked for.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        nimbrel.setProcessEnvironment(environment);
        nimbrel.start(m_dir->filePath("program/nimbrel"), arguments);
        QVERIFY(nimbrel.waitForFinished(10000));
        QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nimbrel.exitCode(), exitCode);
        const QString printed = QString::fromLocal8Bit(nimbrel.readAllStandardOutput());
        // An empty expected output means nothing may be printed; otherwise the output must start
        // with it.
        QVERIFY2(output.isEmpty() ? printed.isEmpty() : printed.startsWith(output), qPrintable(printed));
        const QString complained = QString::fromLocal8Bit(nimbrel.readAllStandardError());
        QVERIFY2(errors.isEmpty() ? complained.isEmpty() : complained.contains(errors),
                 qPrintable(complained));
    }

    void terminationWhileTheStartUpErrorShows()
    {
        // The file is text, not SQLite, so start-up stops on an error that the program also writes
        // to stderr.
        TestSupport::writeFile(m_dir->filePath("program/callerid.mdb"), "not a database\n");
        QProcess nimbrel;
        startNimbrel(nimbrel);
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += nimbrel.readAllStandardError()).contains("not a database Nimbrel can read"), 15000);
        ::kill(pid_t(nimbrel.processId()), SIGTERM);
        QVERIFY(nimbrel.waitForFinished(10000));
        QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
        // A SIGTERM while the start-up error shows ends the program normally, with code 1 because
        // start-up failed.
        QCOMPARE(nimbrel.exitCode(), 1);
    }

private:
    // Without a display: neither one to find nor QT_QPA_PLATFORM to do without one.
    void startNimbrel(QProcess& process, const QStringList& arguments = {}, bool withoutDisplay = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // All three display variables are removed first, so the host's display settings never
        // reach the program.
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(display);
        // The windowed program runs offscreen. A headless run gets neither a display nor a
        // platform plugin choice, showing it needs neither.
        if (!withoutDisplay)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Settings, runtime files and data all stay inside the temporary folder, away from the
        // user's own.
        environment.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", m_dir->filePath("run"));
        environment.insert("XDG_DATA_HOME", m_dir->filePath("data"));
        process.setProcessEnvironment(environment);
        process.start(m_dir->filePath("program/nimbrel"), arguments);
        QVERIFY(process.waitForStarted());
    }

    // Held by pointer so init can build them afresh for each test and cleanup can destroy them.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ModemSimulator> m_modem;
};

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
