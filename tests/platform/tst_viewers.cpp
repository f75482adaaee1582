#include "HelpViewer.h"
#include "TestSupport.h"
#include "TextViewer.h"

// The desktop's programs: the report opens in its viewer of text files, the guide in a CHM viewer. With no
// such program the open fails (the report's path and what to do said); with one, it is given the file.
class tst_Viewers : public QObject
{
    Q_OBJECT
private slots:
    void desktopProgramsAreGivenTheFile_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("given");
        QTest::newRow("the report") << "xdg-open" << QByteArray("file:///tmp/CallLog.txt\n");
        QTest::newRow("the guide") << "kchmviewer" << QByteArray("/opt/nimbrel/NIMBREL.CHM\n");
    }

    void desktopProgramsAreGivenTheFile()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, given);
        QTemporaryDir bin;
        qputenv("PATH", QFile::encodeName(bin.path())); // nothing to open with, nor a browser to fall back on
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        const auto open = [&](QString* error) {
            return program == "kchmviewer" ? DesktopHelpViewer().open("/opt/nimbrel/NIMBREL.CHM")
                                           : DesktopTextViewer().open("/tmp/CallLog.txt", error);
        };
        QString error;
        QVERIFY(!open(&error));
        QVERIFY2(program == "kchmviewer"
                     || error.startsWith("The report was written to /tmp/CallLog.txt, but no program"),
                 qPrintable(error));
        // Qt keeps the opener it finds, so the one that works comes second.
        const QString opener = bin.filePath(program);
        TestSupport::writeFile(opener, "#!/bin/sh\necho \"$1\" > \"$0.given\"\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(open(&error));
        QTRY_COMPARE(TestSupport::fileBytes(opener + ".given"), given);
    }
};

QTEST_MAIN(tst_Viewers)
#include "tst_viewers.moc"
