/*
 * Checks that Autostart writes a desktop entry at the path it is given, with an Exec line that a
 * desktop reads back as the executable followed by --autostart. It also checks that turning
 * autostart on and off creates and removes that entry. Each test builds an Autostart over a file
 * in a fresh temporary folder, reads isOn, calls setOn and reads isOn again. setOn reports failure
 * through its return value and the error text it fills.
 */
#include "Autostart.h"
#include "TestSupport.h"

// The Exec line of the autostart entry, as a desktop reads it back: the executable, whatever its path
// holds, then --autostart.
class tst_Autostart : public QObject
{
    Q_OBJECT
private slots:
    void execNamesTheProgram_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("exec");
        QTest::newRow("a plain path") << "/usr/lib/nimbrel/nimbrel"
                                      << "/usr/lib/nimbrel/nimbrel";
        QTest::newRow("a space is quoted") << "/home/ann/my apps/nimbrel"
                                           << "\"/home/ann/my apps/nimbrel\"";
        // Inside double quotes each quote, dollar, backquote and backslash first gets a backslash,
        // and the desktop-entry string rule then doubles every backslash, so the file holds two
        // backslashes before each of these and four for the backslash itself.
        QTest::newRow("quote, dollar, backquote and backslash escaped inside quotes")
            << "/opt/a\"b$c`d\\e/nimbrel"
            << "\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/nimbrel\"";
        // The newline and tab are written as the escapes \n and \t, so the path cannot end the
        // Exec line and start a Hidden key of its own.
        QTest::newRow("a line break stays in the value") << "/opt/a\nHidden=true\tb/nimbrel"
                                                         << "\"/opt/a\\nHidden=true\\tb/nimbrel\"";
        // A lone percent would be read as a field code, so it is written doubled.
        QTest::newRow("a percent is not a field code") << "/opt/100%/nimbrel"
                                                       << "/opt/100%%/nimbrel";
    }
    void execNamesTheProgram()
    {
        QFETCH(QString, executable);
        QFETCH(QString, exec);
        // The config/autostart folders do not exist yet, so setOn must make them.
        QTemporaryDir dir;
        const Autostart autostart(dir.filePath("config/autostart/nimbrel.desktop"), executable);
        QString error;
        QVERIFY(!autostart.isOn());
        QVERIFY2(autostart.setOn(true, &error), qPrintable(error));
        QVERIFY(autostart.isOn());
        // Splitting on line feeds gives whole lines, so contains matches the Exec line exactly,
        // not a part of it.
        const QStringList lines =
            QString::fromUtf8(TestSupport::fileBytes(autostart.entryFile())).split('\n');
        QVERIFY2(lines.contains("Exec=" + exec + " --autostart"), qPrintable(lines.join('|')));
        QVERIFY(autostart.setOn(false, &error));
        QVERIFY(!QFile::exists(autostart.entryFile()));
        QVERIFY(autostart.setOn(false, &error)); // already off
    }

    void onAndOff_data()
    {
        // The entry before ("folder": a file in the folder's place, "entry": a folder in the entry's);
        // whether it is on before; whether it is on after it is turned the other way; why that failed.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("onBefore");
        QTest::addColumn<bool>("onAfter");
        QTest::addColumn<QString>("reason");
        QTest::newRow("on, turned off")
            << QByteArray("[Desktop Entry]\nExec=nimbrel --autostart\n") << true << false << "";
        // An entry holding Hidden=true reads as off, and turning it on must end with isOn true.
        QTest::newRow("the desktop's own off counts as off")
            << QByteArray("[Desktop Entry]\nExec=nimbrel --autostart\nHidden=true\n") << false << true << "";
        // A plain file where the autostart folder should be means the folder cannot be made: setOn
        // fails, isOn stays false and the error carries the reason.
        QTest::newRow("an autostart folder that cannot be made")
            << QByteArray("folder") << false << false << "the folder cannot be made";
    }

    void onAndOff()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, onBefore);
        QFETCH(bool, onAfter);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString entry = dir.filePath("autostart/nimbrel.desktop");
        // The before column either names something to put in the way or gives the bytes of the
        // entry to write.
        if (before == "folder")
            TestSupport::writeFile(dir.filePath("autostart"), {});
        else if (before == "entry")
            QVERIFY(QDir().mkpath(entry));
        else
            TestSupport::writeFile(entry, before);
        const Autostart autostart(entry, "/usr/lib/nimbrel/nimbrel");
        QCOMPARE(autostart.isOn(), onBefore);
        QString error;
        // setOn is asked for the opposite state, and it must succeed exactly when the row gives no
        // reason.
        QCOMPARE(autostart.setOn(!onBefore, &error), reason.isEmpty());
        QCOMPARE(autostart.isOn(), onAfter);
        // On failure the message names the entry path and the reason, then says what to check; on
        // success error stays a null string.
        QCOMPARE(error, reason.isEmpty()
                            ? QString()
                            : QString("Nimbrel could not write %1: %2.\nIt will not start at login; "
                                      "check that the folder exists and can be written.")
                                  .arg(entry, reason));
    }
};

QTEST_GUILESS_MAIN(tst_Autostart)
#include "tst_autostart.moc"
