/*
 * Tests PhoneList against a TestDatabase store. A data table of add, remove, update and raw-row
 * steps is applied in order, and FillPhoneList's result, formatted per entry, must then match the
 * expected list. A second table drives add and update calls that must fail; it checks each error
 * text and that the UsersList rows are unchanged afterwards, including while the database file is
 * locked or the store holds writes.
 */
#include "PhoneList.h"
#include "TestDatabase.h"
#include "TestSupport.h"

namespace
{

// Each entry becomes "id line sound"; for example id 2, "Ann-555", with sound on, gives "2 Ann-555
// bell".
QStringList lines(const QList<PhoneListEntry>& entries)
{
    QStringList result;
    for (const PhoneListEntry& entry : entries)
        result << QStringLiteral("%1 %2 %3").arg(entry.id).arg(entry.line()).arg(entry.sound ? "bell" : "-");
    return result;
}

// The name and number added; what the refusal says.
using Refusal = std::tuple<QString, QString, QString>;

} // namespace

class tst_PhoneList : public QObject
{
    Q_OBJECT
private slots:
    // Each step: "add NAME|NUMBER|SOUND", "remove LINE", "update LINE=NAME|NUMBER|SOUND" (LINE picks the
    // entry whose line it is), or "row ID|NAME|NUMBER|SOUND" written by another program. Of two entries
    // alike, the editor's test shows that each line acts on its own row.
    void operations_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("list");
        // The list comes back ordered by name regardless of case, while ids keep the order of
        // adding: bob 1, Ann 2, alice 3.
        QTest::newRow("first entry gets id 1, sorted without regard to case")
            << QStringList{"add bob|222|0", "add Ann|555|1", "add alice|111|0"}
            << QStringList{"3 alice-111 -", "2 Ann-555 bell", "1 bob-222 -"};
        // After id 3 is removed, D gets 3, one past the highest remaining row.
        QTest::newRow("ids follow the last row after a removal")
            << QStringList{"add A|1|0", "add B|2|0", "add C|3|0", "remove C-3", "add D|4|0"}
            << QStringList{"1 A-1 -", "2 B-2 -", "3 D-4 -"};
        // Entries are picked by their whole line, so the hyphen inside Jean-Paul does not split
        // the name.
        QTest::newRow("a name with a hyphen is removed and updated")
            << QStringList{"add Jean-Paul|555|0", "add Zoe|9|0", "update Jean-Paul-555=Jean-Paul|556|1",
                           "remove Zoe-9"}
            << QStringList{"1 Jean-Paul-556 bell"};
        QTest::newRow("numbers are stored without blanks at their ends")
            << QStringList{"add Ann| 555 1234 |0"} << QStringList{"1 Ann-555 1234 -"};
        // The literals are split after \x1b and \x7f because a hex escape would otherwise absorb
        // the digits that follow. "555\x1b1234\n" is stored as "5551234".
        QTest::newRow("line ends and other control characters pasted along are dropped, a tab kept")
            << QStringList{"add SMITH ANN\r\n|555\x1b"
                           "1234\n|0",
                           "update SMITH ANN-5551234=ANN\tB\n|\x7f"
                           "5551234|1"}
            << QStringList{"1 ANN\tB-5551234 bell"};
        // A row written directly with a large id; the next add takes the id one past it, and
        // updating that entry keeps it.
        QTest::newRow("ids past 32767")
            << QStringList{"row 2147483000|Big|1|0", "add Next|2|0", "update Next-2=Renamed|2|1"}
            << QStringList{"2147483000 Big-1 -", "2147483001 Renamed-2 bell"};
    }

    void operations()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, list);
        TestDatabase db;
        PhoneList phoneList(db.store);
        QString error;
        for (const QString& step : steps) {
            const QString verb = step.section(' ', 0, 0);
            const QString rest = step.section(' ', 1);
            // Returns the rowId of the entry showing that line, or 0 when none does. That result
            // is passed on to remove or update unchanged.
            const auto pick = [&](const QString& line) {
                // The list is re-read at each step, so rowIds reflect every earlier step.
                for (const PhoneListEntry& entry : phoneList.FillPhoneList(&error)) {
                    if (entry.line() == line)
                        return entry.rowId;
                }
                return qint64(0);
            };
            if (verb == "row") {
                // insertRows writes the row without going through PhoneList.
                TestSupport::insertRows(db.store.connectionName(), "UsersList", {rest});
            } else if (verb == "add") {
                const QStringList f = rest.split('|');
                QVERIFY(phoneList.AddPhoneListEntry(f[0], f[1], f[2] == "1", &error));
            } else if (verb == "remove") {
                QVERIFY(phoneList.RemovePhoneListEntry(pick(rest), &error));
            } else {
                const QStringList f = rest.section('=', 1).split('|');
                QVERIFY(phoneList.UpdatePhoneListEntry(pick(rest.section('=', 0, 0)), f[0], f[1], f[2] == "1",
                                                       &error));
            }
            // Every step must succeed without setting error.
            QCOMPARE(error, QString());
        }
        QCOMPARE(lines(phoneList.FillPhoneList(&error)), list);
    }

    // A refused add or update says why, or nothing for an empty box, and leaves the table as it was.
    void refusals_data()
    {
        QTest::addColumn<Refusal>("row");
        // An empty message means the refusal must leave error empty.
        QTest::newRow("empty name: nothing, silently") << Refusal{"", "555", QString()};
        QTest::newRow("empty number: nothing, silently") << Refusal{"Ann", "", QString()};
        QTest::newRow("a number of blanks is empty") << Refusal{"Ann", "   ", QString()};
        QTest::newRow("name over 30") << Refusal{QString(31, 'n'), "555", "a name can have at most 30"};
        QTest::newRow("number over 20") << Refusal{"Ann", QString(21, '5'), "a number can have at most 20"};
        // "1 (312) 555-0100" matches Bob's 312.555.0100 once both are read as numbers; the message
        // shows the formatted form.
        QTest::newRow("a number in the list, written otherwise")
            << Refusal{"Ann", "1 (312) 555-0100", "(312) 555-0100 is already in the phone list as Bob"};
        // These two messages also pick the setup in refusals(): a lock on the file, or writes held
        // by the store.
        QTest::newRow("another program holds the database") << Refusal{"Ann", "555", "locked"};
        QTest::newRow("calls are being deleted") << Refusal{"Ann", "555", "calls are being deleted"};
    }

    void refusals()
    {
        QFETCH(Refusal, row);
        const auto& [name, number, message] = row;
        TestDatabase db;
        db.addPhoneListEntries({"Bob|312.555.0100|0", "Cy|1|1"});
        PhoneList phoneList(db.store);
        QString error;
        // Bob sorts before Cy, so the last entry is Cy, the target of the update.
        const qint64 cy = phoneList.FillPhoneList(&error).last().rowId;
        std::optional<TestSupport::DatabaseLock> lock;
        if (message == "locked")
            lock.emplace(db.path());
        if (message.startsWith("calls are"))
            db.store.holdWrites();
        // Sound is on, so an accepted write would change the rows compared at the end.
        QVERIFY(!phoneList.AddPhoneListEntry(name, number, true, &error));
        QVERIFY2(message.isEmpty() ? error.isEmpty() : error.contains(message), qPrintable(error));
        error.clear();
        QVERIFY(!phoneList.UpdatePhoneListEntry(cy, name, number, true, &error));
        QVERIFY2(message.isEmpty() ? error.isEmpty() : error.contains(message), qPrintable(error));
        // Remove takes no name or number, so it is tried only where the refusal comes from the
        // database itself.
        if (lock || db.store.writesHeld()) {
            error.clear();
            QVERIFY(!phoneList.RemovePhoneListEntry(cy, &error));
            QVERIFY2(error.contains(message), qPrintable(error));
        }
        // The lock is released before the rows are read back.
        lock.reset();
        // The table must still hold just the two rows added first, with ids 1 and 2.
        QCOMPARE(TestSupport::readRows(db.path(), "SELECT id, Name, number, sound FROM UsersList"),
                 QStringList({"1|Bob|312.555.0100|0", "2|Cy|1|1"}));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_PhoneList)
#include "tst_phonelist.moc"
