#include "ButtonLabel.h"
#include "ButtonLook.h"
#include "CommSetup.h"
#include "MessageBox.h"
#include "Mouse.h"
#include "SkinStore.h"
#include "TestCore.h"
#include "TestSupport.h"
#include "frmCommManual.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>

using Mouse::click;

namespace
{

const QByteArray kModems = R"(REGEDIT4

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0001]
"Model"="Generic Voice Modem"
"Attachedto"="COM3"
[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0001\EnableCallerID]
"1"="AT#CID=1<cr>"
[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0002]
"Model"="Acme, Inc. Modem"
"Attachedto"="COM4"
[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0003]
"Model"="Bad Port Modem"
"Attachedto"="COMx"
[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0004]
"Model"="Port Zero Modem"
"Attachedto"="COM0"
[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0005]
"Model"="No Port Modem"
[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0005\EnableCallerID]
"1"="AT+VCID=1<cr>"
[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\Modem\0006]
"Model"="Absent Modem"
"Attachedto"="COM16"
)";

// Setup over the running program, with the modems above in modems.reg and one USB modem that no port
// number names in its /sys. Message boxes are collected instead of shown.
struct SetupRig {
    SetupRig()
        : skins(program.dir.path())
    {
        const QDir root(program.dir.path());
        TestSupport::writeFile(root.filePath("modems.reg"), kModems);
        TestSupport::writeFile(root.filePath("sys/devices/usb1/1-4/idVendor"), "0803");
        TestSupport::writeFile(root.filePath("sys/devices/usb1/1-4/idProduct"), "3095");
        QDir().mkpath(root.filePath("sys/devices/usb1/1-4/1-4:1.0"));
        QFile::link(root.filePath("sys/devices/usb1/1-4/1-4:1.0"),
                    root.filePath("sys/devices/usb1/1-4/1-4:1.0/device"));
        QDir().mkpath(root.filePath("sys/class/tty"));
        QFile::link(root.filePath("sys/devices/usb1/1-4/1-4:1.0"), root.filePath("sys/class/tty/ttyACM9"));
        MessageBox::setSink([this](const QString& text, MessageBox::Icon) {
            messages << text;
            return true;
        });
        program.load();
    }
    ~SetupRig()
    {
        delete setup; // one left open by a refused OK
        MessageBox::setSink({});
    }

    CommSetup* open()
    {
        setup = new CommSetup(skins, program.core());
        setup->Form_Load();
        setup->show();
        return setup;
    }
    void choose(const QString& line)
    {
        setup->lstmdm->setCurrentIndex(setup->lstmdm->findText(line));
        QVERIFY2(setup->lstmdm->currentIndex() >= 0, qPrintable(line));
    }
    QString stored(const QString& key) { return program.settings.value("Properties/" + key).toString(); }

    TestCore program;
    SkinStore skins;
    QPointer<CommSetup> setup;
    QStringList messages;
};

} // namespace

class tst_CommSetup : public QObject
{
    Q_OBJECT
private slots:
    // OK hands the chosen line over and closes, and Setup shows it when opened again: port and command, a
    // comma in the model's name, a lent port number stored with its device. No line chosen keeps the port;
    // a port that is no number is refused, and Setup stays open to choose again.
    void okHandsTheChoiceOver()
    {
        SetupRig rig;
        rig.open();
        const auto* names = qobject_cast<QStyledItemDelegate*>(rig.setup->lstRegion->view()->itemDelegate());
        QCOMPARE(rig.setup->lstRegion->currentText() + ": " + names->displayText("GB", QLocale()),
                 "US: GB United Kingdom"); // the Region in use; the list names each country
        for (const auto& [line, stored, device] :
             {std::tuple{"Bad Port Modem,x;", "1||", ""},
              {"Acme, Inc. Modem,4;", "4||", "/dev/ttyACM3"},
              {"USB device 0803:3095 on ttyACM9,2;AT+VCID=1", "2|AT+VCID=1|/dev/ttyACM9", "/dev/ttyACM9"},
              {"Generic Voice Modem,3;AT#CID=1", "3|AT#CID=1|/dev/ttyACM9", "/dev/ttyACM2"},
              {"", "3|AT#CID=1|/dev/ttyACM9", "/dev/ttyACM2"}}) {
            if (*line)
                rig.choose(line);
            else
                rig.setup->lstmdm->setCurrentIndex(-1);
            click(rig.setup->lblOK);
            const bool refused = QString(line).contains(",x;");
            QTRY_COMPARE(bool(rig.setup), refused); // closed and gone, or left open to choose again
            QCOMPARE(rig.messages.size(), refused ? 1 : 0);
            if (refused)
                QVERIFY2(rig.messages.takeFirst().contains("\"x\" of the modem line"), line);
            QCOMPARE(rig.stored("CommPort") + '|' + rig.stored("InitCallerID") + '|'
                         + rig.program.settings.value("Ports/COM2").toString(),
                     stored);
            QCOMPARE(rig.program.core().monitor().devicePath(),
                     *device ? device : rig.program.modem.devicePath());
            if (!rig.setup && *line) {
                rig.open();
                QCOMPARE(rig.setup->lstmdm->currentText(), line);
                QCOMPARE(rig.setup->lblDevice->text(),
                         QString("Port %1 is %2.").arg(QChar(stored[0])).arg(device));
            }
        }
    }

    // The modems sorted, none chosen; a line without a port says so, and asks for the port at OK.
    void aLineWithoutPortAsksForIt()
    {
        SetupRig rig;
        CommSetup* setup = rig.open();
        QStringList lines;
        for (int i = 0; i < setup->lstmdm->count(); ++i)
            lines << setup->lstmdm->itemText(i);
        QCOMPARE(lines, (QStringList{"Absent Modem,16;", "Acme, Inc. Modem,4;", "Bad Port Modem,x;",
                                     "Generic Voice Modem,3;AT#CID=1", "No Port Modem,;AT+VCID=1",
                                     "Port Zero Modem,0;", "USB device 0803:3095 on ttyACM9,2;AT+VCID=1"}));
        QCOMPARE(setup->lstmdm->currentIndex(), -1);
        QVERIFY(setup->lblDevice->text().startsWith("Found 7 modems"));
        rig.choose("No Port Modem,;AT+VCID=1");
        QVERIFY(setup->lblDevice->text().startsWith("No port is known for this modem"));
        click(setup->lblOK);
        frmCommManual* manual = setup->manualDialog();
        QVERIFY(manual && manual->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(manual)->text(QAccessible::Name),
                 "Communication Port Manual Setup");
        QVERIFY(manual->txtNotification->toPlainText().startsWith(
            "Nimbrel was unable to auto-detect the communication port of your modem."));
        const QString shown = manual->txtNotification->toPlainText();
        QVERIFY(shown.contains(
            QString("\n1 = %1 (present)\n2 = /dev/ttyACM1\n").arg(rig.program.modem.devicePath())));
        for (const QString& line : shown.split('\n').filter(QRegularExpression("^\\d+ = "))) // never broken
            QVERIFY2(manual->txtNotification->fontMetrics().horizontalAdvance(line)
                         < manual->txtNotification->viewport()->width(),
                     qPrintable(line));

        QCOMPARE(manual->txtcommlist->count(), 16); // every port, 1 to 16, in the list and in the text
        QCOMPARE(shown.split('\n').filter(QRegularExpression("^\\d+ = ")).size(), 16);
        click(manual->lblOK); // nothing chosen yet: it says so and stays
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY(manual->isVisible());
        click(manual->lblCancel); // no port chosen before in this run: nothing is saved
        QCOMPARE(rig.messages.size(), 2);
        QVERIFY(setup->isVisible());
        QCOMPARE(rig.stored("InitCallerID"), "");

        click(setup->lblOK);
        manual = setup->manualDialog();
        manual->txtcommlist->setCurrentIndex(0);
        click(manual->lblOK);
        QVERIFY(!setup->isVisible());
        QCOMPARE(rig.stored("CommPort"), "1");
        QCOMPARE(rig.stored("InitCallerID"), "AT+VCID=1");
        QCOMPARE(rig.program.core().manualPort(), 1);

        // Later in the run, Cancel in the manual dialog takes the port chosen before.
        rig.program.settings.setValue("Properties/CommPort", "9");
        QTRY_VERIFY(!rig.setup);
        setup = rig.open();
        rig.choose("No Port Modem,;AT+VCID=1");
        click(setup->lblOK);
        click(setup->manualDialog()->lblCancel);
        QCOMPARE(rig.stored("CommPort"), "1");
        QCOMPARE(rig.messages.size(), 2);
    }

    // The two check boxes take effect at once; Cancel keeps them.
    void checksTakeEffectAtOnce()
    {
        SetupRig rig;
        CommSetup* setup = rig.open();
        QAccessibleInterface* atLogin = QAccessible::queryAccessibleInterface(setup->ImgAutostart);
        QVERIFY(atLogin->state().checkable); // what tells a screen reader it can be ticked
        QVERIFY(!atLogin->state().checked);
        click(setup->ImgNameList, Qt::RightButton);
        QVERIFY(!rig.program.core().currentSetup().useNameList);
        click(setup->ImgNameList);
        click(setup->ImgAutostart);
        QVERIFY(atLogin->state().checked);
        click(setup->lblCancel);
        QTRY_VERIFY(!rig.setup);
        QVERIFY(rig.program.core().currentSetup().useNameList);
        QVERIFY(QFile::exists(rig.program.core().autostartEntry()));
        QCOMPARE(rig.stored("UseNameList"), "");
        const QString entry = rig.program.core().autostartEntry();
        QVERIFY(QFile::remove(entry) && QDir().mkpath(entry)); // an entry that cannot be written
        setup = rig.open();
        click(setup->ImgAutostart);
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY(!QAccessible::queryAccessibleInterface(setup->ImgAutostart)->state().checked);
    }
};

QTEST_MAIN(tst_CommSetup)
#include "tst_commsetup.moc"
