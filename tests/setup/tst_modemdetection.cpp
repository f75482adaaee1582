/*
 * Tests turning REGEDIT4 text and a fake /sys tree into modem lines of the form
 * "model,port;command". RegistryFile::mergeText and merge parse the text into a RegistryTree and
 * return one problem per skipped line or refused file; ModemList::modemLines then reads the modem
 * keys of that tree. scanSerialDevices lists the ttys found under a root folder, and
 * ModemDetection::detect combines those devices, a PortTable and .reg files into lines, lent ports
 * and device paths. The helpers build registry text and sysfs folders and links under temporary
 * directories, and each test builds its own, so no state is shared.
 */
#include "ModemDetection.h"
#include "ModemList.h"
#include "PortTable.h"
#include "RegistryFile.h"
#include "SerialDevices.h"
#include "TestSupport.h"

#include <QSettings>

#include <sys/stat.h>

namespace
{

// The prefix ends with a backslash and no closing bracket; modemKey appends the key's name and the
// "]".
const QByteArray kModem = "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Modem\\";

// A modem key: its own values, then its caller-ID command key when one is given.
QByteArray modemKey(const QByteArray& name, const QByteArray& values, const QByteArray& command = {})
{
    // The newline after the values makes any command key start on a line of its own, so
    // modemKey("0001", "\"Model\"=\"M\"") gives the header line, the value line and nothing else.
    QByteArray text = kModem + name + "]\n" + values + "\n";
    // The default argument is a null array, so the command key is added only when one is passed;
    // an empty but non-null command still writes the key.
    if (!command.isNull())
        text += kModem + name + "\\EnableCallerID]\n\"1\"=" + command + "\n";
    return text;
}

// The doubled backslash is an escaped backslash in .reg text, so the value names USB\VID_1, the
// same path as the device key below, whose Portname COM3 gives port 3.
const QByteArray kUsbModem = "\"Model\"=\"Generic Voice Modem\"\n\"MatchingdeviceID\"=\"USB\\\\VID_1\"\n";
const QByteArray kDeviceKey = "[HKEY_LOCAL_MACHINE\\ENUM\\USB\\VID_1\\inst1]\n\"Portname\"=\"COM3\"\n";

// The parent folder is made first because a link cannot be created in a missing folder; a failed
// QVERIFY here only returns from this helper.
void link(const QString& target, const QString& linkPath)
{
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    QVERIFY(QFile::link(target, linkPath));
}

// A tty as the kernel shows it: /sys/class/tty/NAME -> the device's folder, with "device" pointing at the
// hardware and, for a UART, its type.
void addTty(const QDir& root, const QString& name, const QString& hardware, const QByteArray& uartType = {})
{
    // The tty's own folder sits under its hardware's folder, as the kernel nests them.
    const QString ttyFolder = root.filePath("sys/devices/" + hardware + "/tty/" + name);
    QDir().mkpath(ttyFolder);
    link(root.filePath("sys/devices/" + hardware), ttyFolder + "/device");
    link(ttyFolder, root.filePath("sys/class/tty/" + name));
    // Only the name's last character becomes the minor number: ttyACM1 gets "166:1", the number
    // the udev data file run/udev/data/c166:1 is named after.
    TestSupport::writeFile(ttyFolder + "/dev", "166:" + name.right(1).toLatin1() + "\n");
    // Without a type no file is written; "0" is written for the port the kernel keeps as a
    // placeholder.
    if (!uartType.isNull())
        TestSupport::writeFile(ttyFolder + "/type", uartType + "\n");
}

void addUsbDevice(const QDir& root, const QString& usbFolder, const QByteArray& vendor,
                  const QByteArray& product, const QByteArray& manufacturerText,
                  const QByteArray& productText)
{
    const QString folder = root.filePath("sys/devices/" + usbFolder);
    TestSupport::writeFile(folder + "/idVendor", vendor + "\n");
    TestSupport::writeFile(folder + "/idProduct", product + "\n");
    // Empty texts write no file, so such a device has neither manufacturer nor product, as for
    // 0803:3095.
    if (!manufacturerText.isEmpty())
        TestSupport::writeFile(folder + "/manufacturer", manufacturerText + "\n");
    if (!productText.isEmpty())
        TestSupport::writeFile(folder + "/product", productText + "\n");
}

} // namespace

class tst_ModemDetection : public QObject
{
    Q_OBJECT
private slots:
    // Each row is the registry body written after the REGEDIT4 header, with the modem lines
    // expected from it.
    void modemLinesFromKeys_data()
    {
        QTest::addColumn<QByteArray>("reg");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("model, port and command")
            << modemKey("0000", kUsbModem, "\"AT#CID=1<cr>\"") + kDeviceKey
            << QStringList{"Generic Voice Modem,3;AT#CID=1"};
        QTest::newRow("names match without regard to case")
            << modemKey("0000", "\"MODEL\"=\"M\"\n\"matchingDEVICEid\"=\"usb\\\\vid_1\"",
                        "\"AT+VCID=1<cr>ATS0=0<cr>\"")
                   + kDeviceKey
            << QStringList{"M,3;AT+VCID=1"};
        QTest::newRow("no device key: empty port") << modemKey("0000", kUsbModem, "\"AT#CID=1<cr>\"")
                                                   << QStringList{"Generic Voice Modem,;AT#CID=1"};
        // Two instance keys under the same device ID give COM3 and then COM12; the line takes 12.
        QTest::newRow("the last instance gives the port")
            << modemKey("0000", kUsbModem) + kDeviceKey
                   + "[HKEY_LOCAL_MACHINE\\ENUM\\USB\\VID_1\\inst2]\n\"Portname\"=\"COM12\"\n"
            << QStringList{"Generic Voice Modem,12;"};
        QTest::newRow("attached to a port")
            << modemKey("0000", "\"Model\"=\"Old Modem\"\n\"Attachedto\"=\"COM7\"")
            << QStringList{"Old Modem,7;"};
        QTest::newRow("a key without model gives no line")
            << modemKey("0000", "\"Other\"=\"x\"", "\"AT#CID=1<cr>\"") << QStringList();
        QTest::newRow("text up to the first NUL, none without NUL")
            << modemKey("0000", "\"Model\"=hex(1):41,42,00,43,00", "hex(1):41,54") << QStringList{"AB,;"};
        // Keys are given out of order and include 0010 and 00017; only the names listed in the
        // row's title are read, and the lines follow that order rather than the file's.
        QTest::newRow("seventeen keys, 0000 to 0009 and 00010 to 00016, in that order")
            << modemKey("00016", "\"Model\"=\"Last\"") + modemKey("0010", "\"Model\"=\"Never\"")
                   + modemKey("00017", "\"Model\"=\"Beyond\"") + modemKey("0009", "\"Model\"=\"Ninth\"")
                   + modemKey("00010", "\"Model\"=\"Tenth\"") + modemKey("0000", "\"Model\"=\"First\"")
            << QStringList{"First,;", "Ninth,;", "Tenth,;", "Last,;"};
        // "[-" before a key's path removes the key, and "=-" removes a value, so Gone has no line
        // and Kept loses its command.
        QTest::newRow("a removed key and a removed value")
            << modemKey("0001", "\"Model\"=\"Gone\"")
                   + modemKey("0002", "\"Model\"=\"Kept\"", "\"AT#CID=1<cr>\"") + "[-" + kModem.mid(1)
                   + "0001]\n" + kModem + "0002\\EnableCallerID]\n\"1\"=-\n"
            << QStringList{"Kept,;"};
    }

    void modemLinesFromKeys()
    {
        QFETCH(QByteArray, reg);
        QFETCH(QStringList, lines);
        RegistryTree registry;
        // The file name is used only to label problems; the tree gets whatever lines could be
        // parsed.
        const QStringList problems = RegistryFile::mergeText(registry, "REGEDIT4\n\n" + reg, "modems.reg");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        QCOMPARE(ModemList::modemLines(registry), lines);
    }

    // Every bad line is skipped and reported with its file and line number, while the good lines
    // around it still reach the tree.
    void badRegFileLinesAreSkippedAndNamed()
    {
        RegistryTree registry;
        const QByteArray text =
            "REGEDIT4\r\n"
            "[HKEY_CURRENT_USER\\Software]\r\n"
            "\"Model\"=\"Not here\"\r\n"
            + modemKey("0000", "\"Model\"=\"Good\"\r\n\"Model\":\"Bad\"\r\n\"Attachedto\"=hex:zz\r\n"
                               "\"Extra\"=hex:01,02,\\\r\n  ff")
            + kModem
            + "0000\\EnableCallerID]\n\"1\"=\"AT#CID=1<cr>\"\n\"2\"=\"quote lost after a backslash\\\n"
            + "\"3\"=\"C:\\Modems\\\"\n" // its closing quote escaped, as a hand-written path's often is
            + kModem + "0009\n\"1\"=\"ATZ<cr>\"\n" // a key without its closing bracket, and its value
            + "[HKEY_LOCAL_MACHINE" + QByteArray("\\k").repeated(RegistryTree::kMaxDepth + 1)
            + "]\n\"v\"=\"1\"\n";
        const QStringList problems = RegistryFile::mergeText(registry, text, "modems.reg");
        const QStringList said{"modems.reg line 2: only keys under HKEY_LOCAL_MACHINE",
                               "modems.reg line 6: \"\"Model\":\"Bad\"\" is not a value",
                               "modems.reg line 7: the data of \"Attachedto\"",
                               "modems.reg line 12: the data of \"2\"",
                               "modems.reg line 13: the data of \"3\"",
                               "modems.reg line 14: \"" + kModem
                                   + "0009\" is a key without its closing bracket",
                               "modems.reg line 16: the key is nested deeper than the 512 levels"};
        // The counts must match so that no other line was reported; startsWith lets each message
        // carry more text after the part checked.
        QCOMPARE(problems.size(), said.size());
        for (int i = 0; i < said.size(); ++i)
            QVERIFY2(problems.at(i).startsWith(said.at(i)), qPrintable(problems.at(i)));
        QCOMPARE(ModemList::modemLines(registry), QStringList{"Good,;AT#CID=1"});

        // A fresh tree shows that a refused file adds nothing to it.
        RegistryTree untouched;
        const QStringList refused =
            RegistryFile::mergeText(untouched, modemKey("0000", "\"Model\"=\"M\""), "x.reg");
        QCOMPARE(refused, QStringList{"x.reg does not start with REGEDIT4; the file was not used."});
        QTemporaryDir dir; // a pipe would block the read for ever
        // A FIFO at the file's path makes merge refuse the file by its type before any read.
        QCOMPARE(::mkfifo(qPrintable(dir.filePath("modems.reg")), 0600), 0);
        QCOMPARE(RegistryFile::merge(untouched, dir.filePath("modems.reg")),
                 QStringList{dir.filePath("modems.reg")
                             + " could not be read: it is not a file but a folder, a pipe or a device."});
        QVERIFY(ModemList::modemLines(untouched).isEmpty());
    }

    // Builds a fake machine under a temporary root: USB modems, a USB serial adapter, built-in
    // ports and ttys that must be ignored.
    void detectsTheMachinesModems()
    {
        QTemporaryDir dir;
        const QDir root(dir.path());
        // A USB modem of the table, with its maker's texts.
        addUsbDevice(root, "usb1/1-1", "0baf", "0303", "U.S. Robotics", "USB Modem");
        addTty(root, "ttyACM0", "usb1/1-1/1-1:1.0");
        // A modem of the table known only to udev's hardware database.
        addUsbDevice(root, "usb1/1-2", "0572", "1340", "", "");
        addTty(root, "ttyACM1", "usb1/1-2/1-2:1.0");
        TestSupport::writeFile(
            root.filePath("run/udev/data/c166:1"),
            "S:serial/by-id/x\nE:ID_VENDOR_FROM_DATABASE=Conexant Systems\n"
            "E:ID_MODEL_FROM_DATABASE=CX93010 ACF Modem\nQ:ID_MODEL_FROM_DATABASE=not a property\n");
        // An unknown USB serial adapter whose product text holds the line format's separators.
        addUsbDevice(root, "usb1/1-3", "0403", "6001", "FTDI", "FT232R; UART, rev B");
        addTty(root, "ttyUSB0", "usb1/1-3/1-3:1.0/ttyUSB0");
        // A modem on a device that no port number names, without any texts.
        addUsbDevice(root, "usb1/1-4", "0803", "3095", "", "");
        addTty(root, "ttyACM7", "usb1/1-4/1-4:1.0");
        // A built-in port with a UART, one without (the kernel's placeholder), and a tty without hardware.
        addTty(root, "ttyS0", "platform/serial8250/tty0", "4");
        addTty(root, "ttyS1", "platform/serial8250/tty1", "0");
        QDir().mkpath(root.filePath("sys/class/tty/ttyS2"));
        // Neither ttyS1 (UART type 0), ttyS2 (no device link) nor tty5 appears in the expected
        // names below.
        addTty(root, "tty5", "virtual/tty5");

        const QList<SerialDevice> devices = scanSerialDevices(dir.path());
        QStringList names;
        for (const SerialDevice& device : devices)
            names << device.name;
        QCOMPARE(names, (QStringList{"ttyACM0", "ttyACM1", "ttyACM7", "ttyUSB0", "ttyS0"}));

        // An empty settings file, so the port table starts from its own defaults.
        QSettings settings(root.filePath("Nimbrel.conf"), QSettings::IniFormat);
        const QStringList present{"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyACM2", "/dev/ttyUSB0",
                                  "/dev/ttyS0"};
        // The predicate says which device paths count as present; /dev/ttyACM2 is present although
        // no tty of this tree names it, which changes which port number is lent.
        const PortTable ports(settings, [&](const QString& path) { return present.contains(path); });
        QCOMPARE(ports.portOf("/dev/ttyS7"),
                 16); // the last port's own device: a modem there keeps its number
        // modems.reg adds a modem and renames one that was found.
        TestSupport::writeFile(
            root.filePath("modems.reg"),
            "REGEDIT4\n"
                + modemKey("0005", "\"Model\"=\"Hand-made\"\n\"Attachedto\"=\"COM16\"", "\"AT#CID=1<cr>\"")
                + modemKey("0004", "\"Model\"=\"Built-in modem\""));
        // absent.reg does not exist, yet no problem is expected, so a missing file is passed over
        // without a message.
        const DetectedModems found = ModemDetection::detect(
            devices, ports, {root.filePath("modems.reg"), root.filePath("absent.reg")});
        QVERIFY(found.problems.isEmpty());
        // The product text "FT232R; UART, rev B" loses its ";" and "," so the line keeps its
        // format; key 0004 renames the modem found on ttyS0, and Hand-made keeps the port 16 it is
        // attached to.
        QCOMPARE(ModemList::modemLines(found.registry), (QStringList{
                                                            "U.S. Robotics USB Modem,1;AT+VCID=1",
                                                            "Conexant Systems CX93010 ACF Modem,2;AT+VCID=1",
                                                            "USB device 0803:3095 on ttyACM7,4;AT+VCID=1",
                                                            "FTDI FT232R UART rev B,5;",
                                                            "Built-in modem,9;",
                                                            "Hand-made,16;AT#CID=1",
                                                        }));
        // Port 3's device is present, so the lent number is 4, the first whose device is absent.
        QCOMPARE(found.lentPorts, (QMap<int, QString>{{4, "/dev/ttyACM7"}}));
        // Port 9 is the one named Built-in modem, so its device is the UART found at ttyS0.
        QCOMPARE(found.devicePaths.value(9), QString("/dev/ttyS0"));
        // With every other port's device present, the last port is the one lent.
        const PortTable crowded(settings, [](const QString& path) { return path != "/dev/ttyS7"; });
        QCOMPARE(ModemDetection::detect(devices, crowded, {}).lentPorts,
                 (QMap<int, QString>{{16, "/dev/ttyACM7"}}));
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(tst_ModemDetection)
#include "tst_modemdetection.moc"
