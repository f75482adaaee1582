/*
 * Checks BlockList's verdict on single calls, and which rule, if any, had its match count and
 * last-match time raised. Each row's rules go through ruleOf into BlockRules and are added in row
 * order. The test then looks the number up in a phone list holding one entry, judges the call, and
 * lets queued events run so the count is stored. It then reads the rules back, reversed, so that
 * index i is the i-th rule added.
 */
#include "BlockList.h"
#include "TestDatabase.h"
#include "TestSupport.h"

namespace
{

// "block|number|3125550199": the verdict, the kind, the pattern.
BlockRule ruleOf(const QString& text)
{
    // With a two-part rule such as "block|withheld", parts.value(2) gives an empty pattern where
    // at(2) would assert.
    const QStringList parts = text.split('|');
    // matchNamed(...).value() throws std::bad_optional_access for a kind name it does not know, so
    // a misspelt row fails loudly. The last field is true only for the exact word "allow";
    // anything else is a blocking rule.
    return {0, matchNamed(parts.at(1)).value(), parts.value(2), parts.at(0) == "allow"};
}

} // namespace

class tst_BlockList : public QObject
{
    Q_OBJECT
private slots:
    // Calls against rules. The phone list holds Ann, (312) 555-0100. "decided": the rule, by its place in
    // the list, whose count the call adds to; -1 for none.
    void callsAgainstRules_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowPhoneList");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("decided");
        // One number rule for the next two rows. The pattern holds brackets and spaces and the
        // first row's number adds a leading 1, so matching goes by digits, not by text.
        const QStringList number{"block|number|(312) 555-0199"};
        QTest::newRow("a number written another way") << number << "13125550199"
                                                      << "" << true << true << 0;
        QTest::newRow("no match") << number << "3125550198"
                                  << "" << true << false << -1;
        // Both rules fit 19005550100, the allow rule though it is written without the leading 1.
        // The allow rule, at index 1, is the one counted, though the block rule was added first.
        QTest::newRow("allow beats block")
            << QStringList{"block|prefix|1900", "allow|number|900 555 0100"} << "19005550100"
            << "" << true << false << 1;
        // 3125550100 is Ann's number, so with the phone list allowed the call passes and the
        // matching prefix rule is not counted.
        QTest::newRow("the phone list's callers let through")
            << QStringList{"block|prefix|312"} << "3125550100"
            << "" << true << false << -1;
        QTest::newRow("... unless that is off") << QStringList{"block|prefix|312"} << "3125550100"
                                                << "" << false << true << 0;
        // This row and the next write the country code on opposite sides, and both block, so a
        // leading +1 or 1 is set aside on either side.
        QTest::newRow("a prefix with the country code") << QStringList{"block|prefix|+1 900"} << "9005551234"
                                                        << "" << true << true << 0;
        QTest::newRow("a prefix without it, the number with it")
            << QStringList{"block|prefix|1-900"} << "+19005551234"
            << "" << true << true << 0;
        QTest::newRow("a number the prefix does not start")
            << QStringList{"block|prefix|1900"} << "8005551234"
            << "" << true << false << -1;
        const QStringList withheld{"block|withheld"};
        // The same withheld rule must catch a modem's "P" in the number and NCID's PRIVATE in the
        // name.
        QTest::newRow("withheld, as a modem says it") << withheld << "P"
                                                      << "" << true << true << 0;
        QTest::newRow("withheld, as NCID says it") << withheld << ""
                                                   << "PRIVATE" << true << true << 0;
        QTest::newRow("out of area is not withheld") << withheld << "O"
                                                     << "O" << true << false << -1;
        QTest::newRow("out of area") << QStringList{"block|out of area"} << "OUT-OF-AREA"
                                     << "" << true << true << 0;
        // An empty number and name count as no caller ID. The next row shows that a seven-digit
        // number is enough to have one.
        QTest::newRow("no caller ID") << QStringList{"block|no caller id"} << ""
                                      << "" << true << true << 0;
        QTest::newRow("a caller with a number has caller ID")
            << QStringList{"block|no caller id"} << "5550100"
            << "" << true << false << -1;
        // The pattern keeps its trailing space, "v2 ", and still matches inside "V2 TELEMARKET"
        // whatever the case.
        QTest::newRow("a name text, in any case") << QStringList{"block|name|v2 "} << "5550111"
                                                  << "V2 TELEMARKET" << true << true << 0;
    }

    void callsAgainstRules()
    {
        QFETCH(QStringList, rules);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(bool, allowPhoneList);
        QFETCH(bool, blocked);
        QFETCH(int, decided);
        TestDatabase db;
        db.addPhoneListEntries({"Ann|(312) 555-0100|0"});
        BlockList list(db.store, db.clock);
        list.setAllowPhoneList(allowPhoneList);
        QString error;
        for (const QString& rule : rules)
            QVERIFY2(list.add(ruleOf(rule), &error), qPrintable(error));
        // listed comes from the store, not from the rules, so the phone-list rows depend on
        // lookupCaller matching 3125550100 against the bracketed entry.
        const bool listed = db.store.lookupCaller(number).has_value();
        QCOMPARE(list.judge({number, name, listed}).blocked, blocked);
        QCoreApplication::processEvents(); // the count is written once the call has gone its way
        QList<BlockRule> stored = list.rules(&error);
        std::reverse(stored.begin(), stored.end()); // in the order they were added
        for (int i = 0; i < stored.size(); ++i) {
            // Every rule but the deciding one must still read zero matches and an invalid
            // lastMatch; with decided -1, none may have moved.
            QCOMPARE(stored[i].matches, i == decided ? 1 : 0);
            QCOMPARE(stored[i].lastMatch.isValid(), i == decided);
        }
    }
};

// No widgets are needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_BlockList)
#include "tst_blocklist.moc"
