/*
 * Checks that the About form's help label opens the best help available, and that the desktop help
 * viewer starts an outside program with the file. Each row of the help test fills a temporary
 * program folder with or without the CHM file and the HTML guide, and sets whether the viewer
 * handed to the form succeeds. Two right-button clicks on the label follow. The test then counts
 * what took each click: the viewer, the guide window or a message. The second test puts a script
 * on PATH under the viewer's name and reads back the argument the real viewer class started it
 * with.
 */
#include "ButtonLabel.h"
#include "FakeDevices.h"
#include "MessageBox.h"
#include "Mouse.h"
#include "SkinStore.h"
#include "TestSupport.h"
#include "frmAbout.h"

#include <QLabel>
#include <QTextBrowser>

namespace
{

// Whether the CHM file is there; whether the HTML guide is; whether the help viewer works; what is shown:
// "viewer", "window" or "message".
using Guide = std::tuple<bool, bool, bool, QString>;

} // namespace

class tst_frmAbout : public QObject
{
    Q_OBJECT
private slots:
    void helpOpensTheGuide_data()
    {
        QTest::addColumn<Guide>("row");
        QTest::newRow("CHM in the desktop's viewer") << Guide{true, true, true, "viewer"};
        QTest::newRow("no CHM viewer: the HTML guide") << Guide{true, true, false, "window"};
        QTest::newRow("no CHM: the HTML guide") << Guide{false, true, true, "window"};
        QTest::newRow("no help at all: a message") << Guide{false, false, true, "message"};
    }

    void helpOpensTheGuide()
    {
        QFETCH(Guide, row);
        const auto& [hasChm, hasHtml, viewerWorks, shown] = row;
        QTemporaryDir dir;
        // The help files go into the folder the form is given as its program folder, so the form
        // looks for NIMBREL.CHM and help/index.html there.
        if (hasChm)
            TestSupport::writeFile(dir.filePath("NIMBREL.CHM"), "ITSF");
        if (hasHtml)
            TestSupport::writeFile(dir.filePath("help/index.html"),
                                   "<html><head><title>Guide</title></head><body>Monitoring</body></html>");
        QStringList messages;
        // Messages are collected in a list instead of shown in a box, so the no-help row can count
        // them without a dialog waiting for input; the sink is cleared once the clicks are done.
        MessageBox::setSink([&](const QString& text, MessageBox::Icon) {
            messages << text;
            return true;
        });
        SkinStore skins;
        FakeHelpViewer viewer;
        viewer.works = viewerWorks;
        frmAbout about(skins, viewer, {dir.path(), "calls", "settings"});
        about.Form_Load();
        about.show();
        // The right button gives no pressed look but still opens help on release; each release asks again.
        for (int i = 0; i < 2; ++i) {
            // Two rounds, so the checks below also show that a second release asks again instead
            // of reusing the first answer.
            Mouse::press(about.lblHelp, Qt::RightButton);
            Mouse::release(about.lblHelp, Qt::RightButton);
        }
        MessageBox::setSink({});

        QVERIFY(about.isVisible());
        // Whenever the CHM file exists the viewer is asked on every release, even in the row where
        // it fails, so two calls are expected there too; without the CHM it is never asked.
        QCOMPARE(viewer.opened.size(), shown == "viewer" ? 2 : hasChm ? 2 : 0);
        if (hasChm)
            QCOMPARE(viewer.opened.first(), dir.filePath("NIMBREL.CHM"));
        // helpWindow() is checked before isVisible() because no guide window may exist in the rows
        // that do not open one.
        QCOMPARE(about.helpWindow() && about.helpWindow()->isVisible(), shown == "window");
        if (shown == "window") { // the desktop's keys close it
            QCOMPARE(about.helpWindow()->documentTitle(), QString("Guide"));
            QTest::keyClick(about.helpWindow(), Qt::Key_W, Qt::ControlModifier);
            QVERIFY(!about.helpWindow()->isVisible());
        }
        QCOMPARE(messages.size(), shown == "message" ? 2 : 0);
        // The message must name the CHM path the form looked for in the program folder.
        if (shown == "message")
            QVERIFY2(messages.first().contains(dir.filePath("NIMBREL.CHM")), qPrintable(messages.first()));
    }

    void desktopViewerIsStartedWithTheFile()
    {
        QTemporaryDir dir;
        const QString argumentsFile = dir.filePath("arguments");
        // The script echoes its arguments into a file, so a started viewer leaves the path it was
        // given, followed by echo's newline.
        TestSupport::writeFile(dir.filePath("bin/kchmviewer"),
                               "#!/bin/sh\necho \"$@\" > '" + argumentsFile.toUtf8() + "'\n");
        // Without the execute bit the script could not be started; only the owner needs it.
        QFile::setPermissions(dir.filePath("bin/kchmviewer"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        DesktopHelpViewer viewer;
        // The folder named empty is never made, so no viewer can be found on PATH and open()
        // reports failure.
        qputenv("PATH", dir.filePath("empty").toUtf8());
        QVERIFY(!viewer.open("/opt/nimbrel/NIMBREL.CHM"));
        qputenv("PATH", dir.filePath("bin").toUtf8());
        QVERIFY(viewer.open("/opt/nimbrel/NIMBREL.CHM"));
        // PATH is put back right after the start so later tests see the original search path.
        qputenv("PATH", path);
        // The script runs apart from the test, so the check polls until its file holds the path.
        QTRY_COMPARE(TestSupport::fileBytes(argumentsFile), QByteArray("/opt/nimbrel/NIMBREL.CHM\n"));
    }
};

QTEST_MAIN(tst_frmAbout)
#include "tst_frmabout.moc"
