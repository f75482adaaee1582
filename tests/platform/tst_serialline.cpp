/*
 * Checks how SerialLine opens a device and how PortTable maps port numbers to device paths. A
 * failed open must leave the line closed and fill an error that says why. A port already held by
 * another line over the simulated modem must name the process that holds it. PortTable is built
 * over an INI settings file of hand-set overrides and a presence test the test supplies, so no
 * real device is needed.
 */
#include "FakeClock.h"
#include "ModemSimulator.h"
#include "PortHolder.h"
#include "PortTable.h"
#include "SerialLine.h"
#include "TestSupport.h"

#include <QSettings>
#include <QTemporaryFile>

namespace
{

// The ports set by hand; the devices present; a port and its device; the first port whose device is present.
using Ports = std::tuple<QStringList, QStringList, int, QString, int>;

} // namespace

class tst_SerialLine : public QObject
{
    Q_OBJECT
private slots:
    void openFailuresSayWhatToDo_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* device, const char* reason) {
            QTest::newRow(device) << device << reason;
        };
        row("/dev/ttyNIMBRELNONE", "No such device");
        // The error must name the path and say it is a device, not a serial one.
        row("/dev/null", "/dev/null is not a serial device: it is a device");
        row("FILE", "is not a serial device: it is a plain file");
    }

    void openFailuresSayWhatToDo()
    {
        QFETCH(QString, device);
        QFETCH(QString, reason);
        QTemporaryFile plain;
        // FILE stands for a temporary plain file, whose name is known only once it is opened.
        if (device == "FILE") {
            QVERIFY(plain.open());
            device = plain.fileName();
        }
        FakeClock clock;
        SerialLine line(clock);
        QString error;
        QVERIFY(!line.open(device, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!line.isOpen());
    }

    void aBusyPortNamesItsHolder()
    {
        ModemSimulator modem(ModemProfile{});
        QString error;
        QVERIFY2(modem.start(&error), qPrintable(error));
        FakeClock clock;
        SerialLine first(clock);
        // The first line keeps the simulated modem's device open while the second one tries it.
        QVERIFY2(first.open(modem.devicePath(), &error), qPrintable(error));
        SerialLine second(clock);
        QVERIFY(!second.open(modem.devicePath(), &error));
        // The first line belongs to this process, so the holder is named by this test program's
        // name and process id.
        const QString holder =
            QStringLiteral("tst_serialline (process %1) holds it").arg(QCoreApplication::applicationPid());
        QVERIFY2(error.startsWith("The port is busy: " + holder), qPrintable(error));
        QVERIFY(error.contains("ModemManager"));
        // A path that no process holds gives an empty name.
        QVERIFY(portHolder("/dev/nimbrel-absent").isEmpty());
    }

    void portTable_data()
    {
        QTest::addColumn<Ports>("row");
        // Ports 1 to 4 map to ttyACM0 to ttyACM3, ports 5 to 8 to ttyUSB0 to ttyUSB3, and port 9
        // upward to ttyS0 onward, so when ttyACM3 is present the first present port is 4.
        QTest::newRow("USB ACM modems come first")
            << Ports{{}, {"/dev/ttyACM3", "/dev/ttyS0"}, 1, "/dev/ttyACM0", 4};
        QTest::newRow("USB serial adapters next")
            << Ports{{}, {"/dev/ttyUSB3", "/dev/ttyS0"}, 5, "/dev/ttyUSB0", 8};
        QTest::newRow("built-in ports last") << Ports{{}, {"/dev/ttyS1"}, 9, "/dev/ttyS0", 10};
        // Port 3 maps to the overriding path, and since that path is present, port 3 is the first
        // present port.
        QTest::newRow("an override names any device")
            << Ports{{"COM3=/dev/pts/7"}, {"/dev/pts/7"}, 3, "/dev/pts/7", 3};
        // With nothing present, firstPresentPort gives 0.
        QTest::newRow("no device at all") << Ports{{}, {}, 16, "/dev/ttyS7", 0};
    }

    void portTable()
    {
        QFETCH(Ports, row);
        const auto& [overrides, present, port, device, firstPresent] = row;
        QTemporaryDir dir;
        QSettings settings(dir.filePath("Nimbrel.conf"), QSettings::IniFormat);
        for (const QString& entry : overrides)
            settings.setValue("Ports/" + entry.section('=', 0, 0), entry.section('=', 1));
        const PortTable table(settings, [&](const QString& path) { return present.contains(path); });
        QCOMPARE(table.devicePath(port), device);
        QCOMPARE(table.firstPresentPort(), firstPresent);
    }
};

QTEST_GUILESS_MAIN(tst_SerialLine)
#include "tst_serialline.moc"
