/*
 * Drives the block list window through one session. Rules are typed and added with the Add label
 * or Return, refused with a message, chosen, changed and removed. The list is then exported to
 * CSV, cleared and read back in. A MessageBox sink catches each message so its text can be
 * compared, and the list's lines (verdict, description, count, note) are checked after each stage.
 * The steps depend on one another: the exported file and the first import both rely on the rules
 * left by the editing before them.
 */
#include "ButtonLabel.h"
#include "MessageBox.h"
#include "Mouse.h"
#include "SkinStore.h"
#include "TestDatabase.h"
#include "frmBlockList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace
{

// The list's lines: "Blocks|numbers starting 1900|calls|note".
QStringList lines(const QTreeWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Columns 3 and 4 are left out of the compared line; the note is column 5.
        lines << QStringList{item->text(0), item->text(1), item->text(2), item->text(5)}.join('|');
    }
    return lines;
}

} // namespace

// Rules typed, changed and removed in the window; the list exported and imported again, with a row that is
// no rule and a file as callattendant writes its blocked list.
class tst_frmBlockList : public QObject
{
    Q_OBJECT
private slots:
    void editingTheList()
    {
        TestDatabase db;
        BlockList list(db.store, db.clock);
        SkinStore skins;
        frmBlockList window(skins, list);
        window.Form_Load();
        window.show();
        QStringList messages;
        // The sink stands in for the dialogs so the test runs unattended, collecting every text
        // shown for the comparison below.
        MessageBox::setSink([&](const QString& text, MessageBox::Icon) {
            messages << text;
            return true;
        });
        // Fills the kind, pattern and note fields without adding anything; Add or Return does
        // that.
        const auto type = [&](int kind, const QString& pattern, const QString& note) {
            window.cboKind->setCurrentIndex(kind);
            window.txtPattern->setText(pattern);
            window.txtNote->setText(note);
        };
        type(1, "1-900", "premium rate");
        Mouse::click(window.lblAdd);
        QCOMPARE(window.lblStatus->text(), "Added: numbers starting 1-900.");
        // Three entries refused on Return. "1 (900)" has the same digits as the 1-900 prefix
        // already listed. "ACME LTD" under kind 0 is no number. Kind 5 with only a space has no
        // name.
        for (const auto& [kind, typed] : {std::pair{1, "1 (900)"}, {0, "ACME LTD"}, {5, " "}}) {
            type(kind, typed, "");
            QTest::keyClick(window.txtPattern, Qt::Key_Return);
        }
        QCOMPARE(messages,
                 QStringList({"The block list already blocks numbers starting 1-900.\nChange that rule "
                              "instead.",
                              "\"ACME LTD\" is not a phone number, nor the start of one.\nType its "
                              "digits; spaces, dashes, brackets and a leading + may stay.",
                              "Type the name the rule is for."}));
        // Kind 2 takes no pattern, so the pattern field is disabled; the Add that follows makes
        // the withheld rule.
        type(2, "", "");
        QVERIFY(!window.txtPattern->isEnabled());
        Mouse::click(window.lblAdd);
        // Item 1 is the prefix rule, because the newer withheld rule is listed first.
        window.lstRules->setCurrentItem(window.lstRules->topLevelItem(1));
        QCOMPARE(window.txtNote->text(), "premium rate");
        // Verdict index 1 makes the chosen rule an allow, which Change stores with its note kept.
        window.cboVerdict->setCurrentIndex(1);
        Mouse::click(window.lblChange);
        QCOMPARE(lines(window.lstRules),
                 QStringList({"Blocks|withheld callers|0|", "Allows|numbers starting 1-900|0|premium rate"}));

        QTemporaryDir dir;
        const QString file = dir.filePath("blocked.csv");
        window.exportTo(file);
        // The header uses phone_no,name,kind,reason with CRLF line ends. The withheld rule has an
        // empty phone_no, and the kind column joins the verdict and the kind.
        QCOMPARE(TestSupport::fileBytes(file), "phone_no,name,kind,reason\r\n,,block withheld,\r\n"
                                               "1-900,,allow prefix,premium rate\r\n");
        // Removing the top item twice empties the two-rule list.
        for (int i = 0; i < 2; ++i) {
            window.lstRules->setCurrentItem(window.lstRules->topLevelItem(0));
            Mouse::click(window.lblRemove);
        }
        QCOMPARE(lines(window.lstRules), QStringList());
        // A fourth row with an unknown kind is added. The two good rows come back, and the bad one
        // is reported as row 4, counting the header as row 1.
        TestSupport::writeFile(file, TestSupport::fileBytes(file) + "5550100,,maybe,\r\n");
        window.importFrom(file);
        QCOMPARE(messages.last(), "2 rules added. 1 of the rules in " + file
                                      + " were not added:\nrow 4: \"maybe\" is no kind of rule");
        // A file with LF line ends and no kind column: its one row becomes a blocking number rule,
        // with the name as its note.
        TestSupport::writeFile(file, "phone_no,name,reason,system_date_time\n8005550100,ROBO,,2020-01-01\n");
        window.importFrom(file);
        QCOMPARE(window.lblStatus->text(), "1 rules added from " + file + ".");
        QCOMPARE(lines(window.lstRules).first(), "Blocks|8005550100|0|ROBO");
        // The empty sink takes the place of the collecting lambda, which refers to this test's
        // locals.
        MessageBox::setSink({});
    }
};

// QTEST_MAIN here, because the window is a widget and needs a GUI application.
QTEST_MAIN(tst_frmBlockList)
#include "tst_frmblocklist.moc"
