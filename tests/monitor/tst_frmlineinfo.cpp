#include "Accessibility.h"
#include "ButtonLabel.h"
#include "ButtonLook.h"
#include "Mouse.h"
#include "RecentCallsGrid.h"
#include "TestProgram.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMetaEnum>
#include <QScreen>
#include <QTreeWidget>

#include <cmath>

using namespace Mouse;

namespace
{

// What a screen reader says of a control: its role, and its name or else the label that names it.
QString spoken(QWidget* widget)
{
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(widget);
    const auto labels = control->relations(QAccessible::Label);
    QString name = control->text(QAccessible::Name);
    if (name.isEmpty() && !labels.isEmpty())
        name = labels.first().first->text(QAccessible::Name);
    return QStringLiteral("%1 \"%2\"")
        .arg(QMetaEnum::fromType<QAccessible::Role>().valueToKey(control->role()), name);
}

// The controls the Tab key visits from the one with the focus, once round the window, as a screen reader
// names them. A date box keeps the focus while Tab walks its day, month and year.
QStringList tabStops(QWidget* window)
{
    QStringList stops;
    QWidget* const first = window->focusWidget();
    QWidget* last = nullptr;
    for (int key = 0; key < 40; ++key) {
        QWidget* focus = window->focusWidget();
        if (!focus || (focus == first && last && last != first))
            break;
        if (focus != last)
            stops << focus->objectName() + ' ' + spoken(focus);
        last = focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return stops;
}

// The contrast of two colours, as WCAG 2 measures it: 1 to 21.
double contrast(const QColor& one, const QColor& other)
{
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
               + 0.0722 * linear(color.blueF());
    };
    const double a = luminance(one), b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

LoggedCall call(const QString& number, const QString& name)
{
    return LoggedCall{QDateTime(QDate(2026, 12, 7), QTime(9, 30)), number, name};
}

} // namespace

class tst_frmLineInfo : public QObject
{
    Q_OBJECT
private slots:
    void positionBetweenRuns_data()
    {
        QTest::addColumn<QString>("stored"); // "Window" keys and values
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<bool>("minimized"); // at the end
        QTest::newRow("on the screen") << "Left=1500;Top=3000" << QPoint(100, 200) << false;
        QTest::newRow("on a screen that is gone") << "Left=90000;Top=3000" << QPoint(0, 0) << false;
        QTest::newRow("partly off the screen (saved at another scale): wholly on it")
            << "Left=10500;Top=10500" << QPoint(800 - 393, 800 - 264) << false; // offscreen is 800 by 800
        QTest::newRow("half a position is none") << "Top=3000" << QPoint(0, 0) << false;
        QTest::newRow("a minimised window stores nothing at the end") << "Top=3000" << QPoint(0, 0) << true;
    }

    void positionBetweenRuns()
    {
        QFETCH(QString, stored);
        QFETCH(QPoint, position);
        QFETCH(bool, minimized);
        TestProgram program;
        program.store("Window/" + stored.replace(";", ";Window/"));
        program.load();
        QCOMPARE(program.window->pos(), position);
        program.window->move(150, 90);
        if (minimized)
            program.window->setWindowState(Qt::WindowMinimized);
        program.unload();
        program.settings.sync();
        QCOMPARE(program.settings.value("Window/Top").toString(), minimized ? "3000" : "1350");
        QCOMPARE(program.settings.value("Window/Left").toString(), minimized ? "" : "2250");
        QCOMPARE(program.settings.contains("Properties/UseNameList"), !minimized);
        QVERIFY(QSqlDatabase::connectionNames().isEmpty());
    }

    // A start that fails is said in a box as a failure; a modem that does not answer, as a warning with
    // what to do.
    void startFailuresAreSaid()
    {
        for (const auto& [profile, device, said, icon] :
             {std::tuple{"silent", "", "Port 1 not responding\n\nThe modem on port 1",
                         MessageBox::Icon::Warning},
              {"accept=AT#CID=1", "/dev/nimbrel-absent", "Cannot open comm port 1 (/dev/nimbrel-absent)",
               MessageBox::Icon::Critical}}) {
            TestProgram program(profile);
            if (*device)
                program.store(QString("Ports/COM1=") + device);
            program.load();
            program.core().startStopMonitoring();
            QVERIFY(TestSupport::runUntil(program.clock, program.modem,
                                          [&] { return !program.core().monitor().isStarting(); }));
            QCOMPARE(program.icons, QList<MessageBox::Icon>{icon});
            QVERIFY2(program.messages.first().startsWith(said), qPrintable(program.messages.first()));
            QVERIFY(!program.core().isMonitoring());
        }
    }

    // Each column as wide as its widest text, the header's too; together they fill the grid, and a name too
    // long for it is cut while its column stays wholly in view. The widths follow the calls kept, late names,
    // the desktop's font and its scale.
    void gridKeepsTheLatestCalls()
    {
        RecentCallsGrid grid;
        grid.resize(371, 150); // as in the main window
        const QFontMetricsF metrics(grid.font());
        for (const QString& name : {QString(), QStringLiteral("Ann"), QString(30, 'W')}) {
            if (!name.isEmpty())
                grid.appendCall(call("5551234", name));
            grid.FitGridColumns(grid.font(), 15);
            int sum = 0;
            for (int column = 0; column < 3; ++column) {
                QStringList texts{grid.model()->headerData(column, Qt::Horizontal).toString()};
                for (int row = 0; row < grid.model()->rowCount(); ++row)
                    texts << grid.model()->index(row, column).data().toString();
                for (const QString& text : texts)
                    QVERIFY2(grid.ColWidth(column) >= int(metrics.horizontalAdvance(text) * 15),
                             qPrintable(text));
                sum += grid.ColWidth(column);
            }
            const int spare = (grid.viewport()->width() - 24) * 15 - sum;
            QVERIFY(grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2)
                    <= grid.viewport()->width());
            QVERIFY2(name.size() == 30 ? spare < 0 : spare >= 0 && spare < 3,
                     qPrintable(QString::number(spare)));
        }
        grid.appendCall(call("1", QString(30, 'W')));
        grid.appendCall(call("2", "Unknown Caller"));
        grid.FitGridColumns(grid.font(), 15);
        const int withTheWidestName = grid.ColWidth(2);
        grid.updateLastCall(call("2", "Bo")); // a late name: the call before keeps its width
        grid.FitGridColumns(grid.font(), 15);
        QCOMPARE(grid.ColWidth(2), withTheWidestName);
        grid.updateLastCall(call("2", QString(31, 'W'))); // a late name wider than any widens its column
        grid.FitGridColumns(grid.font(), 15);
        const int withTheLateName = grid.ColWidth(2);
        QVERIFY(withTheLateName > withTheWidestName);
        QFont larger = grid.font(); // a new desktop font is measured again
        larger.setPointSizeF(larger.pointSizeF() * 2);
        grid.FitGridColumns(larger, 15);
        QVERIFY(grid.ColWidth(2) > withTheLateName);
        RecentCallsGrid atOnce; // and so is a new scale, as if it had been the first
        atOnce.appendCall(call("1", QString(30, 'W')));
        atOnce.appendCall(call("2", QString(31, 'W')));
        atOnce.FitGridColumns(larger, 30);
        grid.FitGridColumns(larger, 30);
        QCOMPARE(grid.ColWidth(2), atOnce.ColWidth(2));
        for (int i = 3; i <= RecentCallsGrid::kMaxCalls + 5; ++i) {
            grid.appendCall(call(QString::number(i), "Ann"));
            if (i % 1000 == 0)
                grid.FitGridColumns(grid.font(), 15);
        }
        grid.FitGridColumns(grid.font(), 15); // the widest name has gone with its call
        QVERIFY(grid.ColWidth(2) < QFontMetricsF(grid.font()).horizontalAdvance(QString(30, 'W')) * 15);
        QCOMPARE(grid.Rows(), RecentCallsGrid::kMaxCalls + 2);
        QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("6"));
        QCOMPARE(grid.TextMatrix(grid.Rows() - 2, 1), QString::number(RecentCallsGrid::kMaxCalls + 5));
        QCOMPARE(grid.TextMatrix(grid.Rows() - 1, 1), QString());
    }

    // The newest call is always in view, whatever the names before it; a double click on "Unknown Caller"
    // offers its number to the phone list, and nothing else does.
    // A caller blocked from the pop-up, let through again with Ctrl+Z, blocked from the grid's row; the next
    // call from that number is hung up on, shown struck through and without a pop-up.
    void blockingACaller()
    {
        TestProgram program;
        program.load();
        frmLineInfo& window = *program.window;
        program.startMonitoring();
        const QString status = "Blocked 3125550199. Ctrl+Z undoes it.";
        program.play("RING\nNMBR=3125550199\nNAME=V2 CORP");
        Mouse::click(window.splash()->lblBlock);
        QTRY_VERIFY(!window.splash());
        QCOMPARE(window.lblStatus->text(), status);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keySequence(&window, QKeySequence::Undo);
        QCOMPARE(window.lblStatus->text(), "3125550199 is no longer blocked.");
        QCOMPARE(program.core().blockList().rules(nullptr).size(), 0);

        window.FlexGrid->setFocus();
        window.FlexGrid->setCurrentIndex(window.FlexGrid->model()->index(0, 1));
        QTest::keySequence(window.FlexGrid, RecentCallsGrid::kBlockKey);
        QCOMPARE(window.lblStatus->text(), status);
        QTest::keySequence(window.FlexGrid, RecentCallsGrid::kBlockKey); // once is enough
        QCOMPARE(program.messages.last(),
                 "Cannot block 3125550199: The block list already blocks 3125550199.\n"
                 "Change that rule instead.");
        program.play("wait\nRING\nNMBR=3125550199\nNAME=V2 CORP");
        QVERIFY(!window.splash());
        QCOMPARE(program.calls().last(), "2|3125550199|V2 CORP|HangUp");
        const QModelIndex blocked = window.FlexGrid->model()->index(1, 2);
        QVERIFY(blocked.data(Qt::FontRole).value<QFont>().strikeOut());
        QCOMPARE(blocked.data(Qt::ToolTipRole).toString(), "Blocked: hung up");
        QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
        QCOMPARE(window.dialogs().blockList()->lstRules->topLevelItem(0)->text(2), "1"); // its count
    }

    void theGridOfARun()
    {
        TestProgram program;
        program.load();
        frmLineInfo& window = *program.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        RecentCallsGrid* grid = window.FlexGrid;
        program.startMonitoring();
        for (int i = 0; i < 12; ++i) {
            program.play(QStringLiteral("RING\nNMBR=555%1\nNAME=%2\nRING\nwait")
                             .arg(i)
                             .arg(QString((i % 5 + 1) * 6, 'W'))
                             .toLatin1());
            const QModelIndex newest =
                grid->model()->index(grid->NextGridRow() - 2, 2); // the model has no header
            QCOMPARE(grid->TextMatrix(grid->NextGridRow() - 1, 1), QStringLiteral("555%1").arg(i));
            QCOMPARE(newest.data().toString(), QString((i % 5 + 1) * 6, 'W')); // the text the view draws
            QVERIFY2(grid->viewport()->rect().contains(grid->visualRect(newest)),
                     qPrintable(QString::number(i)));
        }

        program.play("RING\nNMBR = 3125550100\nwait\nRING\nNMBR=P\nwait\nRING\nNMBR=999");
        program.core().startStopMonitoring();
        const int first = grid->NextGridRow() - 4; // 3125550100, then the blocked call, then 999
        // Shown as people read it, its place in the tooltip; offered to the phone list as the modem sent it.
        const QModelIndex unknown = grid->model()->index(first, 1);
        QCOMPARE(unknown.data().toString() + '|' + unknown.data(Qt::ToolTipRole).toString(),
                 "(312) 555-0100|Chicago, IL");
        const auto doubleClick = [grid, first](int row, int column) {
            const QPoint at = grid->visualRect(grid->model()->index(first + row, column)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        doubleClick(0, 1); // the number, not the name
        doubleClick(1, 2); // a blocked caller
        QVERIFY(!window.dialogs().usersList());
        doubleClick(0, 2);
        frmUsersList* editor = window.dialogs().usersList();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->txtPhone->text(), QStringLiteral("3125550100"));
        editor->txtPhone->setText("typing"); // shown again while open: not loaded anew
        doubleClick(2, 2);
        QCOMPARE(window.dialogs().usersList(), editor);
        QCOMPARE(editor->txtPhone->text(), QStringLiteral("typing"));
    }

    void keyboardAlone()
    {
        TestProgram program;
        program.load();
        frmLineInfo& window = *program.window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.FlexGrid->setFocus();
        QCOMPARE(tabStops(&window),
                 (QStringList{"FlexGrid Table \"Recent calls\"", "imgstart Button \"Start\"",
                              "imgComm Button \"Setup...\"", "ImgReport Button \"Calls Database...\"",
                              "imgList Button \"Phone List...\"", "imgabout Button \"About...\"",
                              "imgExit Button \"Exit\"", "imgBlockList Button \"Block List...\""}));
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&window);
        QCOMPARE(shown->role(), QAccessible::Window);
        for (int i = 0; i < shown->childCount(); ++i) // nothing hidden that a screen reader would read out
            QVERIFY(shown->child(i)->role() != QAccessible::EditableText);
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(window.lblStatus);
        QCOMPARE(status->role(), QAccessible::StatusBar);
        program.addEntries({"1|Ann|555|1"});
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(window.FlexGrid);

        // A whole call handled, and its caller added to the phone list, without the mouse. The button with
        // the focus, and later the grid's current cell, are marked at 3:1 or more against what lies under.
        const QRect button = window.lblstart->geometry();
        const auto pixel = [](const QImage& image, const QPoint& at) { // at a logical point, at any scale
            return image.pixelColor((QPointF(at) * image.devicePixelRatio()).toPoint());
        };
        const QColor under = pixel(window.grab(button).toImage(), QPoint(3, button.height() / 2));
        window.imgstart->setFocus();
        QVERIFY2(
            contrast(pixel(window.grab().toImage(), QPoint(button.left() + 3, button.center().y())), under)
                >= 3,
            "button");
        QTest::keyClick(window.imgstart, Qt::Key_Space);
        QVERIFY(TestSupport::runUntil(program.clock, program.modem,
                                      [&] { return window.core().isMonitoring(); }));
        QStringList trayMenu; // the same commands refused in the tray's menu
        for (const QAction* command : window.tray().menu().actions())
            trayMenu << command->text() + (command->isEnabled() ? "" : " (refused)");
        QCOMPARE(trayMenu.join('|'),
                 "Show/Hide Nimbrel|Stop monitoring||Phone List... (refused)|Calls Database... "
                 "(refused)|Setup... (refused)|Block List...|About||Quit");
        QCOMPARE(window.tray().toolTip(), "Nimbrel: monitoring port 1");
        QCOMPARE(tabStops(&window),
                 (QStringList{"imgstart Button \"Stop\"", "imgabout Button \"About...\"",
                              "imgExit Button \"Exit\"", "imgBlockList Button \"Block List...\"",
                              "FlexGrid Table \"Recent calls\""}));
        // Setup, Calls Database and Phone List are refused while monitoring: greyed, disabled for a screen
        // reader, and a click opens nothing; About works.
        for (const auto& [picture, caption] : {std::pair{window.imgComm, window.lblComm},
                                               {window.ImgReport, window.lblReport},
                                               {window.imgList, window.lbllist}}) {
            QCOMPARE(ButtonLook::foreColor(caption), ButtonLook::refusedColor());
            QVERIFY(QAccessible::queryAccessibleInterface(picture)->state().disabled);
            click(caption);
        }
        click(window.lblAbout);
        const MainDialogs& dialogs = window.dialogs();
        QCOMPARE(
            QList<bool>({!dialogs.commSetup(), !dialogs.report(), !dialogs.usersList(), !dialogs.about()}),
            QList<bool>({true, true, true, false}));
        // Exit works too, on any button's release; a window box for the left button only; the window
        // manager's close (Alt+F4, the task bar) ends the program, instead of hiding it.
        QSignalSpy exit(&window, &frmLineInfo::exitRequested);
        press(window.imgExit, Qt::LeftButton);
        release(window.imgExit, Qt::RightButton);
        click(window.imgClose, Qt::RightButton);
        click(window.imgClose);
        QVERIFY(!window.close());
        QCOMPARE(exit.count(), 3);
        QList<QWidget*> announced;
        Accessibility::setSink([&](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Alert)
                announced << qobject_cast<QWidget*>(event->object());
        });
        program.play("RING\nNMBR=3125550123\nRING");
        Accessibility::setSink({});
        QVERIFY(window.splash() && window.splash()->isVisible());
        QCOMPARE(announced, QList<QWidget*>{window.splash()});
        QAccessibleInterface* popUp = QAccessible::queryAccessibleInterface(window.splash());
        QCOMPARE(popUp->role(), QAccessible::Notification);
        QCOMPARE(popUp->text(QAccessible::Name),
                 QStringLiteral("Incoming call: Unknown Caller, (312) 555-0123 \u2013 Chicago, IL"));
        QCOMPARE(status->text(QAccessible::Name), window.lblStatus->text());
        // The screen reader reads the call from the grid's cells.
        QAccessibleInterface* numberCell = grid->tableInterface()->cellAt(0, 1);
        QCOMPARE(numberCell->text(QAccessible::Name), QStringLiteral("(312) 555-0123"));
        window.activateWindow(); // offscreen Qt activates the pop-up; a window manager does not (see
                                 // tst_frmsplash_x11)
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.splash() || !window.splash()->isVisible());
        QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier); // refused while monitoring
        QVERIFY(!window.dialogs().usersList());
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        QVERIFY(!window.core().isMonitoring());
        QVERIFY(ButtonLook::foreColor(window.lblComm) != ButtonLook::refusedColor());
        window.FlexGrid->setFocus();
        QTest::keyClick(window.FlexGrid, Qt::Key_Home, Qt::ControlModifier); // the first call
        const QRect cell = window.FlexGrid->visualRect(window.FlexGrid->currentIndex());
        QVERIFY2(contrast(pixel(window.FlexGrid->viewport()->grab().toImage(),
                                QPoint(cell.left() + 1, cell.center().y())),
                          Qt::white)
                     >= 3,
                 "cell");
        QTest::keyClick(window.FlexGrid, Qt::Key_Return);
        frmUsersList* list = window.dialogs().usersList();
        QVERIFY(list && list->isVisible());
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        QCOMPARE(list->txtPhone->text(), QStringLiteral("3125550123")); // though the list has entries
        QCOMPARE(QApplication::focusWidget(), list->txtname);
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!window.dialogs().usersList());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
        QVERIFY(window.dialogs().about() && window.dialogs().about()->isVisible());
        QAccessible::queryAccessibleInterface(window.dialogs().about()->imgClose)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!window.dialogs().about());
        QAccessible::queryAccessibleInterface(window.ImgMinimize)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(window.isMinimized());
    }

    void everyWindowByKeyboard_data()
    {
        QTest::addColumn<int>("mnemonic"); // with Alt, in the main window
        QTest::newRow("phone list") << int(Qt::Key_P);
        QTest::newRow("calls database") << int(Qt::Key_C);
        QTest::newRow("setup") << int(Qt::Key_U);
        QTest::newRow("about") << int(Qt::Key_A);
        QTest::newRow("block list") << int(Qt::Key_B);
    }

    // Each dialog opens over the main window; Tab reaches every control that takes the keyboard, each named
    // for a screen reader; under a dark desktop theme its text stays dark on the light skin; Escape in an
    // open list closes only the list; Alt+C (its Close, or Cancel) closes it.
    void everyWindowByKeyboard()
    {
        QFETCH(int, mnemonic);
        const QPalette light = QApplication::palette();
        QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x24, 0x24, 0x24));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
        QApplication::setPalette(dark);
        TestProgram program;
        program.load();
        frmLineInfo& window = *program.window;
        window.move(window.screen()->availableGeometry().center() - window.rect().center());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QTest::keyClick(&window, Qt::Key(mnemonic), Qt::AltModifier);
        QWidget* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!before.contains(top) && top->isVisible())
                dialog = top;
        }
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QVERIFY((dialog->geometry().center() - window.geometry().center()).manhattanLength() <= 2);
        QStringList stops, controls;
        for (const QString& stop : tabStops(dialog)) {
            QVERIFY2(!stop.endsWith("\"\""), qPrintable(stop)); // a name to say
            stops << stop.section(' ', 0, 0);
        }
        for (const QWidget* control : dialog->findChildren<QWidget*>()) {
            if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)
                && !control->focusProxy()) // the parts of a date box stand for it
                controls << control->objectName();
        }
        stops.sort();
        controls.sort();
        QCOMPARE(stops, controls);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(spoken->role(), QAccessible::Dialog);
        QCOMPARE(spoken->text(QAccessible::Name), dialog->findChild<QLabel*>("lblcaption")->text());
        for (const QWidget* text : window.findChildren<QLabel*>() + dialog->findChildren<QLabel*>())
            QVERIFY2(
                contrast(text->palette().color(QPalette::WindowText), Qt::white) >= 4.5,
                qPrintable(text->objectName() + ' ' + text->palette().color(QPalette::WindowText).name()));
        QApplication::setPalette(light);

        if (auto* list = dialog->findChild<QComboBox*>(); list && list->count() > 0) {
            list->showPopup();
            QVERIFY(list->view()->isVisible());
            QTest::keyClick(list->view(), Qt::Key_Escape);
            QVERIFY(!list->view()->isVisible());
            QVERIFY(dialog->isVisible());
        }
        QPointer<QWidget> open = dialog;
        QTest::keyClick(dialog, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!open);
    }
};

QTEST_MAIN(tst_frmLineInfo)
#include "tst_frmlineinfo.moc"
