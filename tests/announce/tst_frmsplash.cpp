#include "ButtonLabel.h"
#include "Mouse.h"
#include "TestProgram.h"
#include "TestSupport.h"
#include "frmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

class tst_frmSplash : public QObject
{
    Q_OBJECT
private slots:
    // The pop-up shows callers whole, the longest the database keeps (30 characters of name, 20 of number)
    // too, above the window being typed in, which keeps the keyboard; its box (the left button only) or the
    // ring timer closes it. A status too long for its line is cut, whole in its tooltip.
    void showsTheCallerUntilClosed()
    {
        TestProgram program;
        program.load();
        program.startMonitoring();
        QWidget editor;
        auto* typing = new QLineEdit(&editor);
        editor.show();
        editor.activateWindow();
        typing->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        const QString name = "WOLFGANG AMADEUS VON HOHENHEIM", number = "00442079460123456789";
        program.play("RING\nNMBR=" + number.toLatin1() + "\nNAME=" + name.toLatin1());
        QPointer<frmSplash> splash = program.window->splash();
        QVERIFY(splash->isVisible());
        if (QGuiApplication::platformName() == QLatin1String("xcb")) { // a real window manager decides
            QVERIFY(!QTest::qWaitFor([&] { return QApplication::activeWindow() != &editor; }, 300));
            QCOMPARE(QApplication::focusWidget(), typing);
        }
        for (const auto& [label, text] : {std::pair{splash->lblname, name}, {splash->lblnumber, number}}) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->toolTip(), QString());
            QVERIFY(label->x() >= 0 && label->geometry().right() < splash->width());
            QVERIFY(label->font().pointSizeF() >= QApplication::font().pointSizeF());
        }
        Mouse::click(splash->imgClose, Qt::RightButton);
        QVERIFY(splash);
        Mouse::click(splash->imgClose);
        QTRY_VERIFY(!splash);
        QCOMPARE(program.gridRows(), QStringList{number + "|" + name}); // closing changes nothing else

        program.play("wait\nRING\nNMBR=222\nRING");
        splash = program.window->splash();
        program.clock.advance(7000);
        QVERIFY(splash && splash->isVisible());
        program.clock.advance(1500);
        QTRY_VERIFY(!splash); // closed and gone
        program.play("RING\nNMBR=333");
        QCOMPARE(program.window->splash()->lblnumber->text(), QStringLiteral("333"));

        const QLabel* status = program.window->lblStatus;
        program.core().monitor().setNcidServer(QString(300, QLatin1Char('h')), 3333);
        program.core().startStopMonitoring(); // stops
        program.core().startStopMonitoring(); // connects, and says to where
        QVERIFY(status->text().endsWith(QChar(0x2026)));
        QVERIFY(status->toolTip().contains(QString(300, QLatin1Char('h'))));
    }
};

QTEST_MAIN(tst_frmSplash)
#include "tst_frmsplash.moc"
