/*
 * Drives the report window as a user would, over a test database of four calls around today:
 * picking dates, creating reports, typing bad times and deleting calls after a question. ReportRig
 * seeds the PhoneCalls table and sends every message box into a list, answering with a yes or no
 * the test chooses. It builds the window with a fake viewer and a report path in a temporary
 * folder. press clicks a button and waits until the window is no longer working, and then the
 * report file and the remaining rows are compared with what is expected.
 */
#include "ButtonLabel.h"
#include "DateTimeText.h"
#include "FakeDevices.h"
#include "MessageBox.h"
#include "Mouse.h"
#include "ReportJobs.h"
#include "SkinStore.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "frmReport.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>

namespace
{

// Dates are counted from the day the test runs, so the seeded calls fall on yesterday, today and
// tomorrow.
const QDate kToday = QDate::currentDate();

// Gives the date as yyyy-MM-dd, a space, then the time as it is passed in.
QString stored(const QDate& date, const QString& time)
{
    return date.toString("yyyy-MM-dd") + " " + time;
}

// The calls window on a database of its own, with the report file in a temporary folder.
struct ReportRig {
    explicit ReportRig(const QStringList& calls)
    {
        QStringList rows;
        for (const QString& call : calls)
            rows << QString::number(rows.size() + 1) + '|' + call;
        TestSupport::insertRows(db.store.connectionName(), "PhoneCalls", rows);
        // The sink records every message and answers with answerYes, which the test turns off to
        // refuse a deletion.
        MessageBox::setSink([this](const QString& text, MessageBox::Icon) {
            messages << text;
            return answerYes;
        });
        window = std::make_unique<frmReport>(skins, db.store, viewer, db.clock, reportPath());
        window->Form_Load();
    }
    // The sink captures this rig, so it is removed before the rig goes away.
    ~ReportRig() { MessageBox::setSink({}); }

    QString reportPath() const { return folder.filePath("CallLog.txt"); }
    QByteArray report() const
    {
        // A missing file reads as a marker text, so a comparison tells it apart from an empty
        // report.
        return QFile::exists(reportPath()) ? TestSupport::fileBytes(reportPath()) : QByteArray("(no file)");
    }
    void press(ButtonLabel* button)
    {
        Mouse::click(button);
        // The button's work can still be running after the click, so press waits until isWorking
        // is false before the test reads any results.
        QTRY_VERIFY(!window->isWorking());
    }
    QStringList calls() const
    {
        return TestSupport::readRows(db.path(), "SELECT datetime, number FROM PhoneCalls ORDER BY rowid");
    }

    TestDatabase db;
    QTemporaryDir folder;
    SkinStore skins;
    FakeViewer viewer;
    std::unique_ptr<frmReport> window;
    QStringList messages;
    bool answerYes = true;
};

// An expected report line: number, name and formatted date-time joined by " , ", ending in CRLF,
// in the local 8-bit encoding.
QByteArray line(const QString& number, const QString& name, const QDate& date, const QString& time)
{
    return (number + " , " + name + " , " + dateTimeText(QDateTime(date, QTime::fromString(time, "HH:mm:ss")))
            + "\r\n")
        .toLocal8Bit();
}

} // namespace

class tst_frmReport : public QObject
{
    Q_OBJECT
private slots:
    // A person's session with the window: a report over days picked in the calendar, a time that is no
    // time, a viewer that cannot be started, a second report, and a clearing asked twice.
    void reportsAndClearing()
    {
        const QDate yesterday = kToday.addDays(-1), tomorrow = kToday.addDays(1);
        ReportRig rig({stored(yesterday, "23:59:59") + "|1|A", stored(kToday, "08:00:00") + "|2|B",
                       stored(kToday, "20:00:00") + "|3|C", stored(tomorrow, "00:00:00") + "|4|D"});
        // The end day is picked from the date box's calendar, as most users do.
        QDateEdit* end = rig.window->txtEndDate;
        // A click near the right edge of the date box opens its calendar.
        QTest::mouseClick(end, Qt::LeftButton, Qt::NoModifier, QPoint(end->width() - 4, end->height() / 2));
        QCalendarWidget* calendar = end->calendarWidget();
        QVERIFY(calendar && calendar->isVisible());
        // Right moves the picked day one later, to tomorrow, and Return accepts it.
        QTest::keyClick(calendar->focusWidget(), Qt::Key_Right);
        QTest::keyClick(calendar->focusWidget(), Qt::Key_Return);
        rig.press(rig.window->lblCreate);
        // Yesterday's 23:59:59 call falls before the start day and is left out, while tomorrow's
        // midnight call counts because the end day is now tomorrow.
        const QByteArray threeCalls = line("2", "B", kToday, "08:00:00") + line("3", "C", kToday, "20:00:00")
                                      + line("4", "D", tomorrow, "00:00:00");
        QCOMPARE(rig.report(), threeCalls);
        QCOMPARE(rig.viewer.opened, QStringList{rig.reportPath()});
        rig.window->txtEndDate->setDate(kToday);

        // A time of 25:00 in either box gives exactly one message naming that box, and neither the
        // report nor the rows change.
        for (QComboBox* box : {rig.window->txtstarttime, rig.window->txtendtime}) {
            const QString before = box->currentText();
            box->setEditText("25:00");
            rig.press(box == rig.window->txtstarttime ? rig.window->imgCreate : rig.window->lblDelete);
            QCOMPARE(rig.messages.size(), 1);
            const QString name = box == rig.window->txtstarttime ? "Start Time" : "End Time";
            QVERIFY2(rig.messages.takeFirst().contains("\"25:00\" in the " + name + " box"),
                     qPrintable(name));
            box->setEditText(before);
        }
        QCOMPARE(rig.report(), threeCalls); // nothing changed
        QCOMPARE(rig.calls().size(), 4);

        rig.viewer.works = false; // the report is written all the same, and the message names it
        // With the end day back on today and a start time of noon, only the 20:00 call is left.
        rig.window->txtstarttime->setEditText("12:00:00");
        rig.press(rig.window->lblCreate);
        QCOMPARE(rig.report(), line("3", "C", kToday, "20:00:00"));
        // No .tmp file may be left beside the report.
        QVERIFY(!QFile::exists(rig.reportPath() + ".tmp"));
        QCOMPARE(rig.messages.size(), 1);
        QVERIFY(rig.messages.takeFirst().contains(rig.reportPath()));
        rig.window->txtstarttime->setEditText("0:00:00");
        rig.window->txtStartDate->setDate(tomorrow.addDays(1));
        rig.window->txtEndDate->setDate(tomorrow.addDays(1));
        rig.press(rig.window->lblCreate); // no call from the start on: empty, and not shown
        QCOMPARE(rig.report(), QByteArray());
        QCOMPARE(rig.messages, QStringList());

        rig.window->txtStartDate->setDate(kToday);
        rig.window->txtEndDate->setDate(kToday);
        // Refusing the question must leave all four rows in place.
        rig.answerYes = false;
        rig.press(rig.window->imgDelete);
        QCOMPARE(rig.messages.size(), 1);
        // The question counts today's two calls, at 08:00 and 20:00.
        QVERIFY2(rig.messages.first().startsWith("Delete the 2 calls from "),
                 qPrintable(rig.messages.first()));
        QCOMPARE(rig.calls().size(), 4);
        rig.answerYes = true;
        rig.press(rig.window->lblDelete);
        // After a yes, only yesterday's and tomorrow's calls remain.
        QCOMPARE(rig.calls(),
                 QStringList({stored(yesterday, "23:59:59") + "|1", stored(tomorrow, "00:00:00") + "|4"}));
        rig.press(rig.window->lblDelete);
        QCOMPARE(rig.messages.size(), 2); // nothing to delete: no question
        QVERIFY(rig.window->lblStatus->text().contains("nothing to delete"));
    }
};

QTEST_MAIN(tst_frmReport)
#include "tst_frmreport.moc"
