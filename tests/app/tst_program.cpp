// The real nimbrel executable, run as a user runs it: in a program folder of its own, with its settings
// pointing at a simulated modem.
#include "ModemSimulator.h"
#include "TestSupport.h"

#include <QProcess>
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
        m_dir = std::make_unique<QTemporaryDir>();
        m_modem = std::make_unique<ModemSimulator>(ModemProfile::fromText("accept=AT#CID=1", nullptr));
        QString error;
        QVERIFY2(m_modem->start(&error), qPrintable(error));
        QDir(m_dir->path()).mkpath("program");
        QDir(m_dir->path()).mkpath("config/Nimbrel");
        QDir(m_dir->path()).mkpath("run");
        QFile::setPermissions(m_dir->filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(NIMBREL_EXECUTABLE, m_dir->filePath("program/nimbrel")));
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

    void terminationSignalsShutDownCleanly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM, as at logout") << int(SIGTERM);
        QTest::newRow("SIGINT, as from Ctrl-C") << int(SIGINT);
    }

    void terminationSignalsShutDownCleanly()
    {
        QFETCH(int, signal);
        QProcess nimbrel;
        startNimbrel(nimbrel);
        QTRY_VERIFY_WITH_TIMEOUT(m_modem->commandsReceived().contains("AT#CID=1"), 15000);
        m_modem->sendLine("RING");
        m_modem->sendLine("NMBR=5551234");
        const QString database = m_dir->filePath("program/callerid.mdb");
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::readRows(database, "SELECT number, name FROM PhoneCalls"),
                                  QStringList{"5551234|Unknown Caller"}, 5000);

        ::kill(pid_t(nimbrel.processId()), signal);
        QVERIFY(nimbrel.waitForFinished(10000));
        QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nimbrel.exitCode(), 0);
        QSettings settings(m_dir->filePath("config/Nimbrel/Nimbrel.conf"), QSettings::IniFormat);
        QCOMPARE(settings.value("Properties/UseNameList").toString(), QStringLiteral("False"));
        QVERIFY(settings.contains("Window/Top"));
        QVERIFY2(!QFile::exists(database + "-wal"), "the database was not closed");
        QCOMPARE(TestSupport::readRows(database, "SELECT number FROM PhoneCalls"), QStringList{"5551234"});
    }

    // Started five times at once, as by an eager double click at login: one runs and monitors at once, as
    // started at login, and the others bring it forward and end.
    void simultaneousStartsLeaveOneRunning()
    {
        QSettings(m_dir->filePath("config/Nimbrel/Nimbrel.conf"), QSettings::IniFormat)
            .setValue("Properties/StartMonitoring", "False");
        std::array<QProcess, 5> starts;
        for (QProcess& start : starts)
            startNimbrel(start, {"--autostart"});
        const auto ended = [&] {
            return std::count_if(starts.begin(), starts.end(),
                                 [](const QProcess& start) { return start.state() == QProcess::NotRunning; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(ended(), 4, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_modem->commandsReceived().contains("ATZ"), 15000); // the one left monitors
        for (QProcess& start : starts) {
            if (start.state() == QProcess::NotRunning)
                QCOMPARE(start.exitCode(), 0);
            else
                start.terminate();
        }
        QTRY_COMPARE_WITH_TIMEOUT(ended(), 5, 10000);
        QCOMPARE(m_modem->commandsReceived().count("ATZ"), 1);
    }

    void commandLineIsAnsweredWithoutADisplay_data()
    {
        QTest::addColumn<CommandLine>("row");
        QTest::newRow("version") << CommandLine{{"--version"}, 0, "Nimbrel " NIMBREL_VERSION "\n", ""};
        QTest::newRow("help") << CommandLine{{"--help"}, 0, "Usage: nimbrel [--help | --version]\n", ""};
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
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        nimbrel.setProcessEnvironment(environment);
        nimbrel.start(m_dir->filePath("program/nimbrel"), arguments);
        QVERIFY(nimbrel.waitForFinished(10000));
        QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nimbrel.exitCode(), exitCode);
        const QString printed = QString::fromLocal8Bit(nimbrel.readAllStandardOutput());
        QVERIFY2(output.isEmpty() ? printed.isEmpty() : printed.startsWith(output), qPrintable(printed));
        const QString complained = QString::fromLocal8Bit(nimbrel.readAllStandardError());
        QVERIFY2(errors.isEmpty() ? complained.isEmpty() : complained.contains(errors),
                 qPrintable(complained));
    }

    void terminationWhileTheStartUpErrorShows()
    {
        TestSupport::writeFile(m_dir->filePath("program/callerid.mdb"), "not a database\n");
        QProcess nimbrel;
        startNimbrel(nimbrel, {}, QProcess::SeparateChannels);
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT(
            (said += nimbrel.readAllStandardError()).contains("not a database Nimbrel can read"), 15000);
        ::kill(pid_t(nimbrel.processId()), SIGTERM);
        QVERIFY(nimbrel.waitForFinished(10000));
        QCOMPARE(nimbrel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nimbrel.exitCode(), 1);
    }

private:
    void startNimbrel(QProcess& process, const QStringList& arguments = {},
                      QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", m_dir->filePath("run"));
        environment.insert("XDG_DATA_HOME", m_dir->filePath("data"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(channels);
        process.start(m_dir->filePath("program/nimbrel"), arguments);
        QVERIFY(process.waitForStarted());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ModemSimulator> m_modem;
};

QTEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
