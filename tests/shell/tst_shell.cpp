/*
 * Checks the window shell: backgrounds that the skin store chooses by form name, the tray icon's
 * clicks, dragging a frameless window, the message box helpers and the About form's help label.
 * Each test builds its widgets on the stack and drives them with QTest events or direct calls. The
 * skin test copies the shipped Skin folder into a temporary program folder, so the store loads
 * real pictures. The message tests find the real QMessageBox through the active modal widget or
 * the window's children, while the help test sends messages into a list.
 */
#include "ButtonLabel.h"
#include "FakeDevices.h"
#include "MessageBox.h"
#include "Mouse.h"
#include "SkinStore.h"
#include "TestSupport.h"
#include "TrayIcon.h"
#include "WindowDragger.h"
#include "frmAbout.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>

namespace
{

// A program folder with the shipped skin in it, less the files a test leaves out.
QString programFolder(QTemporaryDir& dir, const QStringList& leaveOut = {})
{
    // mkpath makes the Skin folder first, because QFile::copy fails when the target folder is
    // missing.
    QDir(dir.path()).mkpath("Skin");
    const QDir shipped(QStringLiteral(NIMBREL_DATA_DIR "/Skin"));
    // Only plain files are copied, and a name in leaveOut is skipped, so a test could load a skin
    // with a picture gone.
    for (const QString& name : shipped.entryList(QDir::Files)) {
        if (!leaveOut.contains(name))
            QFile::copy(shipped.filePath(name), dir.filePath("Skin/" + name));
    }
    return dir.path();
}

// A window's name; whether it has a background picture; whether it fills the skin's pictures; the window's
// size; the background's size as drawn, empty for the picture's own.
using Background = std::tuple<QString, bool, bool, QSize, QSize>;

// Whether the CHM file is there; whether the HTML guide is; whether the help viewer works; what is shown:
// "viewer", "window" or "message".
using Guide = std::tuple<bool, bool, bool, QString>;

} // namespace

class tst_Shell : public QObject
{
    Q_OBJECT
private slots:
    void backgroundsFollowTheFormName_data()
    {
        QTest::addColumn<Background>("row");
        const auto row = [](const char* name, const char* form, bool background, bool fillsStore,
                            QSize window, QSize drawn) {
            QTest::newRow(name) << Background{form, background, fillsStore, window, drawn};
        };
        // Only the main window's form fills the store's pictures; in every other row each slot
        // stays null.
        row("main window", "frmLineInfo", true, true, {385, 281}, {});
        // The label keeps the picture's own size though the window is smaller, so the window shows
        // only the picture's top left part.
        row("a smaller window: the picture's top left part", "frmAbout", true, false, {300, 100}, {});
        // The window is larger than the picture, so the label is stretched to the window's 380 by
        // 197 instead.
        row("grown past its picture: stretched to it", "CommSetup", true, false, {380, 197}, {380, 197});
        row("pop-up keeps its own look", "frmSplash", false, false, {300, 100}, {});
    }

    void backgroundsFollowTheFormName()
    {
        QFETCH(Background, row);
        const auto& [form, background, fillsStore, windowSize, drawn] = row;
        QTemporaryDir dir;
        SkinStore skins(programFolder(dir));
        QWidget window;
        window.setObjectName(form);
        window.resize(windowSize);
        // The control exists before LoadSkin runs. A lowered widget becomes the first entry of
        // children(), so the check below shows the background was put beneath controls already
        // there.
        new QLabel("a control", &window);
        skins.LoadSkin(&window);
        auto* label = window.findChild<QLabel*>("imgBackground");
        QCOMPARE(label != nullptr, background);
        if (label) {
            QCOMPARE(label->size(), drawn.isEmpty() ? label->pixmap().size() : drawn);
            QCOMPARE(window.children().first(), label); // drawn behind every control
        }
        // Every one of the kPictureCount slots must agree with the row, loaded for the main window
        // and null otherwise.
        for (int i = 0; i < SkinStore::kPictureCount; ++i)
            QCOMPARE(!skins.imgSkins(i).isNull(), fillsStore);
    }

    // A click shows the window or hides it, a double click restores it, the right button only opens the menu.
    void clicksOnTheTrayIcon()
    {
        QWidget window;
        TrayIcon tray;
        tray.AddTrayIcon(QIcon(), "Nimbrel", &window);
        // The window starts minimized, and the check wants it both visible and not minimized, so a
        // show must also restore it.
        window.showMinimized();
        // Order matters: each reason acts on the state the one before left, so the second Trigger
        // tests hiding a window the first one showed.
        for (const auto& [reason, shown] : {std::pair{QSystemTrayIcon::Context, false},
                                            {QSystemTrayIcon::Trigger, true},
                                            {QSystemTrayIcon::Trigger, false},
                                            {QSystemTrayIcon::DoubleClick, true}}) {
            tray.TrayCallback(reason);
            QCOMPARE(window.isVisible() && !window.isMinimized(), shown);
        }
    }

    void dragByTheBodyOnly()
    {
        QWidget window;
        // With no frame there is no title bar, so moving the window is left to the dragger.
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.resize(300, 200);
        auto* caption = new QLabel("Nimbrel", &window);
        caption->setGeometry(10, 10, 100, 20);
        new WindowDragger(&window);
        window.move(100, 100);
        window.show();
        // Waiting for the window to be exposed lets the show and the move settle before any drag
        // is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // No window manager here, so the window moves itself.
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
        // The move is built by hand so that it carries the held left button and a global position
        // mapped from the window.
        QMouseEvent move(QEvent::MouseMove, QPointF(190, 170), window.mapToGlobal(QPointF(190, 170)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(190, 170));
        // The pointer went 40 right and 20 down, from (150, 150) to (190, 170), so the window goes
        // from (100, 100) to (140, 120).
        QCOMPARE(window.pos(), QPoint(140, 120));

        // Then a drag on the caption (its moves reach the window) moves nothing.
        Mouse::press(caption);
        // Had a drag begun on the caption, this move would shift the window; it must stay where
        // the first drag left it.
        QMouseEvent byCaption(QEvent::MouseMove, QPointF(60, 45), window.mapToGlobal(QPointF(60, 45)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &byCaption);
        Mouse::release(caption);
        QCOMPARE(window.pos(), QPoint(140, 120));
    }

    void aQuestionAnswersWithTheButtonPressed_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Y, for Yes") << int(Qt::Key_Y) << true;
        QTest::newRow("Enter takes No, the safe answer") << int(Qt::Key_Return) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void aQuestionAnswersWithTheButtonPressed()
    {
        QFETCH(int, key);
        QFETCH(bool, yes);
        std::optional<bool> answer;
        // ask() returns at once and gives the answer through the callback; a blocking call would
        // never reach the lines below.
        MessageBox::ask(nullptr, "Delete every call?", [&](bool saidYes) { answer = saidYes; });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Nimbrel"));
        QCOMPARE(box->text(), QStringLiteral("Delete every call?"));
        // The key goes to the box itself; Return picks the default button, which this row expects
        // to be No.
        QTest::keyClick(box, Qt::Key(key));
        // The answer may come only once the event loop has handled the button, so the check polls
        // for it.
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, yes);
    }

    void aTroubleSaidAgainUpdatesItsBox()
    {
        QWidget window;
        // The same window and icon twice, with a new text the second time.
        for (const char* text : {"Calls are not saved: locked.", "Calls are not saved: locked again."})
            MessageBox::showInPlace(&window, text, MessageBox::Icon::Warning);
        const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
        // One box, not two: the second call reuses the box the first made and only changes its
        // text.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first()->text(), QStringLiteral("Calls are not saved: locked again."));
    }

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
        if (hasChm)
            TestSupport::writeFile(dir.filePath("NIMBREL.CHM"), "ITSF");
        if (hasHtml)
            TestSupport::writeFile(dir.filePath("help/index.html"),
                                   "<html><head><title>Guide</title></head><body>Monitoring</body></html>");
        QStringList messages;
        // Collecting messages keeps a real box from waiting for input in the row that has no help
        // at all.
        MessageBox::setSink([&](const QString& text, MessageBox::Icon) {
            messages << text;
            return true;
        });
        SkinStore skins;
        FakeViewer viewer;
        viewer.works = viewerWorks;
        // The temporary folder is the form's program folder, so the CHM and the HTML guide are
        // looked for there.
        frmAbout about(skins, viewer, {dir.path(), "calls", "settings"});
        about.Form_Load();
        about.show();
        // The right button gives no pressed look but still opens help on release; each release asks again.
        for (int i = 0; i < 2; ++i) {
            Mouse::press(about.lblHelp, Qt::RightButton);
            Mouse::release(about.lblHelp, Qt::RightButton);
        }
        MessageBox::setSink({});

        QVERIFY(about.isVisible());
        // With a CHM file present the viewer is asked on each release even when it fails, which is
        // why the failing row also expects two calls.
        QCOMPARE(viewer.opened.size(), shown == "viewer" ? 2 : hasChm ? 2 : 0);
        if (hasChm)
            QCOMPARE(viewer.opened.first(), dir.filePath("NIMBREL.CHM"));
        // The null check comes first, since in the viewer and message rows there may be no help
        // window at all.
        QCOMPARE(about.helpWindow() && about.helpWindow()->isVisible(), shown == "window");
        if (shown == "window") { // the desktop's keys close it
            QCOMPARE(about.helpWindow()->documentTitle(), QString("Guide"));
            QTest::keyClick(about.helpWindow(), Qt::Key_W, Qt::ControlModifier);
            QVERIFY(!about.helpWindow()->isVisible());
        }
        QCOMPARE(messages.size(), shown == "message" ? 2 : 0);
        // The message must name the CHM path the form looked for.
        if (shown == "message")
            QVERIFY2(messages.first().contains(dir.filePath("NIMBREL.CHM")), qPrintable(messages.first()));
    }
};

QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"
