#include "Accessibility.h"
#include "ButtonLabel.h"
#include "MessageBox.h"
#include "Mouse.h"
#include "SkinStore.h"
#include "TestCore.h"
#include "frmUsersList.h"

#include <QLineEdit>
#include <QListWidget>

using Mouse::click;

namespace
{

QStringList listLines(const frmUsersList& editor)
{
    QStringList lines;
    for (int i = 0; i < editor.lstphonedir->count(); ++i)
        lines << editor.lstphonedir->item(i)->text();
    return lines;
}

void clickLine(frmUsersList& editor, int index)
{
    const QRect rect = editor.lstphonedir->visualItemRect(editor.lstphonedir->item(index));
    QTest::mouseClick(editor.lstphonedir->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

class tst_frmUsersList : public QObject
{
    Q_OBJECT
private slots:
    // A session with the editor, as a person has it: each line acts on its own row, even where two lines
    // read alike.
    void editingTheList()
    {
        TestCore program;
        QStringList messages;
        MessageBox::setSink([&](const QString& text, MessageBox::Icon) {
            messages << text;
            return true;
        });
        program.load();
        program.addEntries({"1|Ann|555|1", "2|Ann|555|0", "3|Jean-Paul|777|0"});
        SkinStore skins;
        frmUsersList editor(skins, program.core().announcer().speech(), program.core().phoneList());
        editor.Form_Load("321");
        editor.show();
        const auto rows = [&] {
            return TestSupport::readRows(program.databasePath(),
                                         "SELECT id, Name, number, sound FROM UsersList");
        };
        const auto boxes = [&] {
            return QStringList{editor.txtname->text(), editor.txtPhone->text(),
                               QString::number(editor.SelectedEntryId), editor.soundChecked() ? "1" : "0"}
                .join('|');
        };
        QCOMPARE(boxes(), "|321|0|0"); // the unknown number it was opened with

        // The doorbell check: the left button on its picture only, told to a screen reader; Add through the
        // picture keeps it, through the caption clears it, and both clear the boxes.
        click(editor.imgSound, Qt::RightButton);
        click(editor.lblsound);
        QVERIFY(!editor.soundChecked());
        QStringList told;
        Accessibility::setSink([&](QAccessibleEvent* event) {
            if (event->type() == QAccessible::StateChanged
                && static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
                told << event->object()->objectName();
        });
        click(editor.imgSound);
        Accessibility::setSink({});
        QCOMPARE(told, QStringList{"imgSound"});
        for (const auto& [add, name, number] :
             {std::tuple{static_cast<QWidget*>(editor.imgAdd), "Dave", "  312-555-0100 "},
              {static_cast<QWidget*>(editor.lblAdd), "Eve", "444"}}) {
            editor.txtname->setText(name);
            editor.txtPhone->setText(number);
            click(add);
        }
        QCOMPARE(rows().mid(3), QStringList({"4|Dave|312-555-0100|1", "5|Eve|444|1"}));
        QCOMPARE(boxes(), "||0|0");
        QCOMPARE(listLines(editor),
                 QStringList({"Ann-555", "Ann-555", "Dave-(312) 555-0100", "Eve-444", "Jean-Paul-777"}));
        // The same number written another way is refused, saying whose it is; the boxes keep it.
        editor.txtname->setText("Davey");
        editor.txtPhone->setText("+1 312 555 0100");
        click(editor.imgAdd);
        QCOMPARE(messages,
                 QStringList{"(312) 555-0100 is already in the phone list as Dave.\nClick that line "
                             "to change it; nothing was added."});
        QCOMPARE(editor.txtPhone->text(), "+1 312 555 0100");
        messages.clear();

        editor.txtname->setText("X");
        editor.txtPhone->setText("1");
        click(editor.lblUpdate); // before any click on a line: nothing to update
        QCOMPARE(rows().size(), 5);
        QCOMPARE(messages, QStringList());
        clickLine(editor, 0);
        QCOMPARE(boxes(), "Ann|555|1|1");
        clickLine(editor, 1);
        QCOMPARE(boxes(), "Ann|555|2|0");
        editor.txtname->setText("Anne");
        click(editor.imgSound);
        click(editor.imgUpdate); // the boxes are emptied, and the check with them
        QCOMPARE(rows().mid(0, 2), QStringList({"1|Ann|555|1", "2|Anne|555|1"}));
        QCOMPARE(listLines(editor).mid(0, 2), QStringList({"Ann-555", "Anne-555"}));
        QCOMPARE(boxes(), "||2|0");

        click(editor.lblRemove); // nothing selected: nothing happens
        QCOMPARE(rows().size(), 5);
        clickLine(editor, 0);
        click(editor.ImgRemove);
        QCOMPARE(rows().first(), "2|Anne|555|1");
        editor.txtname->setText("Ann"); // an update of the entry just removed says so, and keeps the text
        editor.txtPhone->setText("556");
        click(editor.lblUpdate);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains("no longer in the phone list"), qPrintable(messages.first()));
        QCOMPARE(editor.txtname->text(), "Ann");
        QCOMPARE(rows().size(), 4);
        MessageBox::setSink({});

        // Speak says the name as callers will hear it, for any mouse button, an empty one too.
        program.clock.advance(2000);
        program.spoken.clear();
        editor.txtname->clear();
        click(editor.lblTest);
        editor.txtname->setText("Ann");
        click(editor.imgTest, Qt::RightButton);
        QCOMPARE(program.spoken, QStringList({"stop", "say:", "stop", "say:Ann"}));
    }
};

QTEST_MAIN(tst_frmUsersList)
#include "tst_frmuserslist.moc"
