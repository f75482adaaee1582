/*
 * Checks that modem text becomes caller-ID events and that CallTracker groups those events into
 * calls, reporting, storing and settling each one. Reports hooks the tracker's four signals and
 * writes every report as a short string, while play() feeds lines through readModemLine into
 * take() and moves the fake clock forward for "wait" lines. callsFromLines compares those strings,
 * the number offered to the phone list, and the database rows worked out from the same strings,
 * then counts the settlements. The other slots check the ring timer across midnight, how
 * LineAssembler cuts raw chunks into lines, and how readModemLine reads the documented modem
 * forms.
 */
#include "CallTracker.h"
#include "LineAssembler.h"
#include "ModemDialect.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QTest>

namespace
{

// What the tracker reported, one entry per report: "+number|name" for a completed call, "~number|name" for
// an update, the number followed by " shown" and how it is shown where that differs, " ding" after either
// when it rings the doorbell, "=number|name" for the call settled, "-" when the call is over.
struct Reports {
    // Each slot is a lambda that captures this, so seen holds the reports in the order the tracker
    // emits them. callSettled and callOver get their own formats because they carry no doorbell
    // flag.
    explicit Reports(CallTracker& tracker)
    {
        // record(kind) builds one slot per prefix, so completions ('+') and updates ('~') are
        // written identically apart from their first character.
        const auto record = [this](QChar kind) {
            return [this, kind](const LoggedCall& call, bool ringDoorbell) {
                // shown is empty when numberAsShown() equals the number as sent; for 13125550100
                // it becomes " shown (312) 555-0100", taken from shownNumber.
                const QString shown =
                    call.numberAsShown() == call.number ? QString() : " shown " + call.shownNumber;
                seen << kind + call.number + shown + '|' + call.name + (ringDoorbell ? " ding" : "");
            };
        };
        QObject::connect(&tracker, &CallTracker::callCompleted, record('+'));
        QObject::connect(&tracker, &CallTracker::callUpdated, record('~'));
        QObject::connect(&tracker, &CallTracker::callSettled,
                         [this](const LoggedCall& call) { seen << '=' + call.number + '|' + call.name; });
        QObject::connect(&tracker, &CallTracker::callOver, [this] { seen << "-"; });
    }
    // Drops the settlement strings (those starting with '='), so the rows compare only
    // completions, updates and "-"; settlements are counted separately after the clock moves on.
    QStringList calls() const { return seen.filter(QRegularExpression("^[^=]")); }
    QStringList seen;
};

// Modem lines, one per line of text; "wait" lets nine seconds pass, "wait N" N milliseconds.
void play(CallTracker& tracker, FakeClock& clock, const QByteArray& lines)
{
    // "wait" alone advances 9000 ms, just past the eight-second ring timer; "wait 2000" reads from
    // index 5 and advances 2000 ms.
    for (const QByteArray& line : lines.split('\n')) {
        if (line.startsWith("wait"))
            clock.advance(line.size() > 4 ? line.mid(5).toInt() : 9000);
        else
            tracker.take(readModemLine(line));
    }
}

// Modem lines as play() takes them; what the tracker reports; the number it then offers to the phone list;
// whether names come from the phone list alone.
using Lines = std::tuple<QByteArray, QStringList, QString, bool>;

// The events of a line, written "ring", "ok", "error", "other", or "number=..." for a field.
QStringList described(const ModemEvents& events)
{
    // Indexed by int(event.field), so this order must match the field enumerators' order.
    static const char* const fields[] = {"date", "time", "number", "name"};
    QStringList result;
    for (const ModemEvent& event : events) {
        const QString reply = event.reply == ModemReply::Ok ? "ok" : "error";
        const QString field = QString::fromLatin1(fields[int(event.field)]) + '=' + event.value;
        // The list is indexed by int(event.kind); reply and field are built for every event, but
        // only the entry the kind selects is kept.
        result << QStringList{"other", reply, "ring", field}.at(int(event.kind));
    }
    return result;
}

} // namespace

class tst_CallTracker : public QObject
{
    Q_OBJECT
private slots:
    // The shipped scenarios (callsFromTheModemBecomeRows) play the UK order, withheld values and GSM's
    // repeats through the whole program; these rows add what each report says and when.
    void callsFromLines_data()
    {
        QTest::addColumn<Lines>("row");
        // Rows leave out the offered number (empty) and useNameList (false) unless a case needs
        // them.
        const auto row = [](const char* name, const QByteArray& lines, const QStringList& reports,
                            const QString& unknownNumber = {}, bool useNameList = false) {
            QTest::newRow(name) << Lines{lines, reports, unknownNumber, useNameList};
        };
        // The phone list: Ann at 5551234 with the doorbell, Bob at 222 without (and after him Carl at the
        // same number with it), a nameless 333 with it, Dee at 312-555-0100 with it.
        row("a number sent with the leading 1 finds the entry written without it, stored as sent",
            "RING\nDATE = 1207\nTIME = 0930\nNMBR = 13125550100\nRING",
            {"+13125550100 shown (312) 555-0100|Dee ding"});
        row("spaced number matches the entry, and rings its doorbell", "RING\nNMBR = 5551234\nRING",
            {"+5551234|Ann ding"});
        row("an entry without the doorbell, the first of two with its number", "RING\nNMBR=222",
            {"+222|Bob"});
        // 5550199 is not in the phone list, so the call completes as Unknown Caller, the later
        // modem name arrives as an update, and the number is offered.
        row("number then modem name: one call, completed by the name",
            "RING\nNMBR=5550199\nNAME=DOE JOHN\nRING", {"+5550199|Unknown Caller", "~5550199|DOE JOHN"},
            "5550199");
        row("name then number: the same call, its number shown as people read it",
            "RING\nNAME=DOE JOHN\nNMBR=2125550199\nRING",
            {"+No Number|DOE JOHN", "~2125550199 shown (212) 555-0199|DOE JOHN"}, "2125550199");
        // The number is Ann's, so the update replaces the modem's name with Ann and the doorbell
        // rings on the update rather than on the completion.
        row("name then a flagged number: the phone list names it and rings the doorbell",
            "RING\nNAME=ANN SMITH\nNMBR=5551234\nRING", {"+No Number|ANN SMITH", "~5551234|Ann ding"});
        // Because the phone list already named the call, the later modem name produces no update
        // at all.
        row("number then name: the phone list name is never replaced",
            "RING\nNMBR=5551234\nNAME=ANN SMITH\nRING", {"+5551234|Ann ding"});
        row("modem names ignored when names come from the phone list",
            "RING\nNAME=DOE JOHN\nNMBR=5550199\nRING", {"+5550199|Unknown Caller"}, "5550199", true);
        // The 333 entry has no name, so the modem's name may still update the call, but the
        // doorbell flag goes out only with the completion.
        row("a nameless flagged entry rings once, though the modem's name follows",
            "RING\nNMBR=333\nNAME=JOHN", {"+333|Unknown Caller ding", "~333|JOHN"}, "333");
        // A third ring and an OK add nothing after the second ring has completed the call.
        row("rings only: completed by the second ring, once", "RING\nRING\nRING\nOK",
            {"+No Number|Unknown Caller"});
        row("one ring only completes nothing", "RING", {});
        // Each "wait" lets the ring timer end the call ("-"). The rings-only call between the two
        // Ann calls gets no doorbell, and Ann's second call rings it again. The name after the
        // last ring starts a further call.
        row("the doorbell is decided afresh for every call",
            "RING\nNMBR=5551234\nwait\nRING\nRING\nwait\nRING\nNMBR=5551234\nRING\nNAME=X",
            {"+5551234|Ann ding", "-", "+No Number|Unknown Caller", "-", "+5551234|Ann ding",
             "+No Number|X"});
        // P is read as blocked for both the number and the name, so nothing is offered and the
        // offered number stays empty.
        row("spaced P means blocked and is never offered as a number", "RING\nNMBR = P\nNAME = P",
            {"+Blocked|Blocked"});
        row("name first, withheld number", "RING\nNAME=DOE JOHN\nNMBR=P",
            {"+No Number|DOE JOHN", "~Blocked|Blocked"});
        row("an unavailable number outweighs a blocked name", "RING\nNAME=P\nNMBR=O",
            {"+No Number|Blocked", "~Unavailable|Unavailable"});
        // Keywords must match exactly, with no case change and no trailing blank, so none of these
        // lines produces a report.
        row("lower-case or padded keywords match nothing",
            "ring\nRING \nnmbr=5551234\nNmbr=5551234\nRINGING\nOK \nNMBR 5551234", {});
        row("two callers within eight seconds are two calls",
            "RING\nNMBR=111\nRING\nRING\nNMBR=444\nNAME=SECOND\nRING",
            {"+111|Unknown Caller", "+444|Unknown Caller", "~444|SECOND"}, "444");
        // A date arriving after a ring does not start a call; the next number then begins the
        // second one.
        row("after a ring, another caller's number begins a new call; a date alone does not",
            "NMBR=111\nRING\nDATE=1207\nRING\nNMBR=444", {"+111|Unknown Caller", "+444|Unknown Caller"},
            "444");
        row("back-to-back messages with no ring between are two calls, however close",
            "DATE=1207\nTIME=0930\nNMBR=111\nNAME=FIRST\nwait "
            "2000\nDATE=1207\nTIME=0930\nNMBR=444\nNAME=SECOND",
            {"+111|Unknown Caller", "~111|FIRST", "+444|Unknown Caller", "~444|SECOND"}, "444");
        row("the same caller's new message with no ring between is a new call",
            "DATE=1207\nNMBR=111\nTIME=0931\nNMBR=111", {"+111|Unknown Caller", "+111|Unknown Caller"},
            "111");
        row("another number with no ring between is another call", "RING\nNMBR=111\nNMBR=444",
            {"+111|Unknown Caller", "+444|Unknown Caller"}, "444");
        // Repeats of the same ISDN caller stay one call; only the line with a different first
        // number starts another.
        row("ISDN repeats the caller at every ring: one call; another caller is another call",
            "RING;0895550100;0895550199\nRING;0895550100;0895550199\nRING;0895550111",
            {"+0895550100|Unknown Caller", "+0895550111|Unknown Caller"}, "0895550111");
        // 9000 ms with no ring exceeds the eight-second timer, so the call ends.
        row("caller ID with no ring after it is over eight seconds later", "NMBR=01632960100\nwait",
            {"+01632960100|Unknown Caller", "-"}, "01632960100");
        row("a name after a rings-only call completes it, also after an earlier call",
            "RING\nNMBR=111\nwait\nRING\nRING\nNAME=JOHN",
            {"+111|Unknown Caller", "-", "+No Number|Unknown Caller", "~No Number|JOHN"}, "111");
        // Stored and reported values are cut to 20 digits and 30 characters, yet the offered
        // number keeps all 25 digits as sent.
        row("over-long values are cut to their fields",
            "RING\nNMBR=1234567890123456789012345\nNAME=" + QByteArray(40, 'N'),
            {"+12345678901234567890|Unknown Caller", "~12345678901234567890|" + QString(30, 'N')},
            "1234567890123456789012345");
        // The first name is not valid UTF-8, so it is read as Latin-1; the second is UTF-8 with
        // its bidi override removed.
        row("quotes and high bytes are kept as received: UTF-8, else Latin-1; a bidi override is dropped",
            "RING\nNAME=O'Brien \"Jo\" \xe9\nRING\nNAME=V\xc3\xa4h\xe2\x80\xae\xc3\xa4l\xc3\xa4",
            {QStringLiteral("+No Number|O'Brien \"Jo\" \u00e9"),
             QStringLiteral("+No Number|V\u00e4h\u00e4l\u00e4")});
        // The NUL is appended separately because a string literal would end at it.
        row("control characters are dropped, a tab kept",
            QByteArray("RING\nNMBR=12") + '\0' + "3\nNAME=A\tB\x85\x1b[2J\x7f",
            {"+123|Unknown Caller", "~123|A\tB[2J"}, "123");
    }

    void callsFromLines()
    {
        QFETCH(Lines, row);
        const auto& [lines, reports, unknownNumber, useNameList] = row;
        TestDatabase db;
        // Entries are written name|number|doorbell; Bob and Carl share 222, and the first entry's
        // name and flag win.
        db.addPhoneListEntries({"Ann|5551234|1", "Bob|222|0", "Carl|222|1", "|333|1", "Dee|312-555-0100|1"});
        CallTracker tracker(db.store, db.clock);
        tracker.setUseNameList(useNameList);
        Reports seen(tracker);
        play(tracker, db.clock, lines);

        QCOMPARE(seen.calls(), reports);
        // The offered number is the last one the phone list could not name, or empty if none.
        QCOMPARE(tracker.unknownNumber(), unknownNumber);
        // The rows stored are the calls as last reported.
        QStringList stored;
        // Rebuilds the expected rows from the reports: '+' adds "index|number|name" with ding and
        // the shown part removed, '~' replaces the last row's number and name but keeps its index,
        // and "-" adds nothing. For example, +5550199|Unknown Caller followed by ~5550199|DOE JOHN
        // gives 1|5550199|DOE JOHN.
        for (const QString& report : std::as_const(reports)) {
            const QString call = report.mid(1).remove(" ding").remove(QRegularExpression(" shown [^|]*"));
            if (report.startsWith('+'))
                stored << QString::number(stored.size() + 1) + '|' + call;
            else if (report.startsWith('~'))
                stored.last() = stored.last().section('|', 0, 0) + '|' + call;
        }
        QCOMPARE(db.calls(), stored);
        // Each call is settled once: when it is whole, or a second after it was logged.
        db.clock.advance(1000);
        // One second later every stored row must have exactly one '=' report, whether it was
        // settled early or by the timeout.
        QCOMPARE(seen.seen.filter(QRegularExpression("^=")).size(), stored.size());
    }

    void ringTimerClosesTheCall_data()
    {
        QTest::addColumn<QTime>("lastRing");
        QTest::addColumn<int>("closedAfterMs"); // open until 400 ms before
        // The first ring comes 400 ms before the last, so a close at 8400 ms is exactly 8000 ms
        // after the last ring.
        QTest::newRow("eight seconds after the last ring") << QTime(10, 0) << 8400;
        // The first ring is at 23:59:57.600 and the close comes 10400 ms later, at 00:00:08.
        QTest::newRow("last ring at 23:59:58 closes eight seconds after midnight")
            << QTime(23, 59, 58) << 10400;
    }

    void ringTimerClosesTheCall()
    {
        QFETCH(QTime, lastRing);
        QFETCH(int, closedAfterMs);
        TestDatabase db;
        // The ring timer started with the first ring, 400 ms before the last, ticks exactly 8 s after it.
        db.clock.setNow(QDateTime(QDate(2026, 12, 7), lastRing).addMSecs(-400));
        CallTracker tracker(db.store, db.clock);
        Reports seen(tracker);

        tracker.ring();
        db.clock.advance(400);
        tracker.field(CallerIdField::Number, "5551234");
        tracker.ring();
        // This stops 400 ms short of the close, so the call must still be open with its number.
        db.clock.advance(closedAfterMs - 400);
        QCOMPARE(seen.calls(), QStringList{"+5551234|Unknown Caller"});
        QCOMPARE(tracker.number(), QStringLiteral("5551234"));
        // Once the close time is reached, the tracker reports "-" and clears its number, name and
        // ring count.
        db.clock.advance(400);
        QCOMPARE(seen.calls(), QStringList({"+5551234|Unknown Caller", "-"}));
        QCOMPARE(tracker.number(), QString());
        QCOMPARE(tracker.callName(), QString());
        QCOMPARE(tracker.ringCount(), 0);
    }

    void linesFromChunks_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("lines");

        const QByteArray longLine(5000, 'x');
        // Line ends in any pairing, and runs of them split across chunks, produce no empty lines.
        QTest::newRow("CR, LF, CR LF and LF CR each end a line; blank lines are no lines")
            << QList<QByteArray>{"\r\nA\r\nB\n\rC\nD\r", "E\r\r\r", "\nF\n\n"}
            << QList<QByteArray>{"A", "B", "C", "D", "E", "F"};
        // "\r" completes the split number line; "NMB" has no end yet, so it is not delivered.
        QTest::newRow("a line split across chunks is completed later, an unfinished one held back")
            << QList<QByteArray>{"NMBR = 55", "51234", "\rNMB"} << QList<QByteArray>{"NMBR = 5551234"};
        // The first kMaxLineLength bytes are delivered and everything up to the "\n" is thrown
        // away, so RING still arrives as its own line.
        QTest::newRow("an endless line is cut and the rest dropped up to its end")
            << QList<QByteArray>{longLine.left(3000), longLine.mid(3000) + "\nRING\r"}
            << QList<QByteArray>{longLine.left(LineAssembler::kMaxLineLength), "RING"};
        QTest::newRow("a line of exactly the limit passes whole")
            << QList<QByteArray>{QByteArray(LineAssembler::kMaxLineLength, 'y') + "\r"}
            << QList<QByteArray>{QByteArray(LineAssembler::kMaxLineLength, 'y')};
        // The second DLE ends the first chunk, and the byte it shields is the X opening the next
        // chunk, so shielding carries across feeds. The explicit sizes keep the embedded NUL.
        QTest::newRow("control bytes are dropped, a DLE with the code it shields; tabs and high bytes kept")
            << QList<QByteArray>{QByteArray("\x10.\x10", 3), QByteArray("XNAME=A\0B\x7f\t\xe9\r", 13)}
            << QList<QByteArray>{"NAME=AB\t\xe9"};
    }

    void linesFromChunks()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, lines);
        QList<QByteArray> received;
        // The callback collects each line in the order it is completed.
        LineAssembler assembler([&](const QByteArray& line) { received << line; });
        for (const QByteArray& chunk : chunks)
            assembler.feed(chunk);
        QCOMPARE(received, lines);
    }

    void documentedForms_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("events");
        const auto row = [](const char* name, const QByteArray& line, const QStringList& events) {
            QTest::newRow(name) << line << events;
        };
        // Replies and rings (V.250; V.253 distinctive ring "RING A"-style cadence letters and digits).
        row("OK", "OK", {"ok"});
        row("ERROR", "ERROR", {"error"});
        row("RING", "RING", {"ring"});
        row("distinctive ring, letter", "RING A", {"ring"});
        row("distinctive ring, digit", "RING 1", {"ring"});
        row("ring cadence report is no key (V.253 +VDR)", "DRON=5", {"other"});
        row("ring with other words is another report", "RINGING", {"other"});
        row("a cadence of two characters is another report", "RING 12", {"other"});
        // Formatted caller ID, Rockwell #CID=1 and V.253 +VCID=1: "tag = value", any spacing.
        row("date, spaced", "DATE = 1207", {"date=1207"});
        row("time, unspaced", "TIME=0930", {"time=0930"});
        row("number, spaced", "NMBR = 5550100", {"number=5550100"});
        row("number, several blanks and a tab", "NMBR  \t=   5550100 ", {"number=5550100"});
        row("name keeps its inner blanks", "NAME = DOE JOHN", {"name=DOE JOHN"});
        row("private number", "NMBR = P", {"number=P"});
        row("out-of-area number", "NMBR=O", {"number=O"});
        // Reason words are reduced to the same O and P codes as the single-letter forms.
        row("reason words", "NAME=OUT_OF_AREA", {"name=O"});
        row("private in words", "NMBR = PRIVATE", {"number=P"});
        // The number under its other tags: Lucent/Agere LT +VCID's dialable directory number, and variants.
        row("DDN_NMBR", "DDN_NMBR = 9415550100", {"number=9415550100"});
        row("DDN", "DDN=5205550100", {"number=5205550100"});
        row("NBR", "NBR=3125550100", {"number=3125550100"});
        row("date and time on one line", "DATE TIME=12/07 09:30", {"date=12/07", "time=09:30"});
        // MESG: a parameter the modem does not translate, in hex (Rockwell #CID "MESG =
        // <tag><length><data>").
        row("MESG with a dialable number", "MESG = 030735353530313030", {"number=5550100"});
        row("MESG with a checksum byte", "MESG = 030735353530313030AB", {"number=5550100"});
        // A MESG with no number yields no events at all, not "other".
        row("MESG without a number", "MESG = 1101", {});
        row("MESG whose last parameter has no data", "MESG = 0307353535303130300800", {"number=5550100"});
        row("MESG that is not hex", "MESG = HELLO", {});
        row("MESG of an odd number of digits", "MESG = 307353535303130300800", {});
        // ZyXEL 2864 caller number delivery, and other vendors' "KEY: value" reports.
        row("ZyXEL time", "TIME: 12-07 09:30", {"time=12-07 09:30"});
        row("ZyXEL number", "CALLER NUMBER: 3035550100", {"number=3035550100"});
        row("ZyXEL name", "CALLER NAME: DOE JANE", {"name=DOE JANE"});
        row("ZyXEL number left empty", "CALLER NUMBER: ", {"number="});
        row("caller's number", "CALLER'S NUMBER: 3125550100", {"number=3125550100"});
        row("CallerID", "CallerID: 4955550100", {"number=4955550100"});
        row("reason for no number", "REASON FOR NO CALLER NUMBER: OUT_OF_AREA", {"number=O"});
        row("reason for no name", "REASON FOR NO CALLER NAME: PRIVATE", {"name=P"});
        // ISDN terminal adapters: the called number is never the caller's.
        row("ISDN FM/TO", "FM:0895550100 TO:0895550199", {"number=0895550100"});
        row("ISDN FM alone", "FM:0895550100", {"number=0895550100"});
        // An empty FM field gives an empty number rather than the TO number.
        row("ISDN without the caller: the called number is not taken", "FM:TO:0895550199", {"number="});
        row("ISDN ring with numbers", "RING;0895550100;0895550199", {"ring", "number=0895550100"});
        row("ISDN ring with the caller only", "RING;0895550100", {"ring", "number=0895550100"});
        row("ISDN ring without the caller", "RING;;0895550199", {"ring", "number="});
        // GSM, 3GPP TS 27.007 +CLIP: number, type, subaddress, its type, alpha, CLI validity.
        row("CLIP", "+CLIP: \"+13125550100\",145,,,,0", {"number=+13125550100"});
        row("CLIP with a phone-book name", "+CLIP: \"3125550100\",129,,,\"Ann\",0",
            {"number=3125550100", "name=Ann"});
        row("CLIP without the optional validity", "+CLIP: \"3125550100\",129,,,\"Ann\"",
            {"number=3125550100", "name=Ann"});
        row("CLIP withheld", "+CLIP: \"\",128,,,,1", {"number=P"});
        row("CLIP not available", "+CLIP: \"\",128,,,,2", {"number=O"});
        row("CLIP without a number or a reason", "+CLIP: \"\",128", {"number="});
        row("CLIP with a quote at the end only: kept whole", "+CLIP: 3125550100\"", {"number=3125550100\""});
        // Unformatted (#CID=2, +VCID=2): the Bellcore GR-30 / ETSI EN 300 659-3 message in hex.
        row("SDMF", "040F313230373039333035353530313030F7", {"date=1207", "time=0930", "number=5550100"});
        row("SDMF with the date and time alone", "040831323037303933305E", {"date=1207", "time=0930"});
        row("SDMF private", "04093132303730393330500D", {"date=1207", "time=0930", "number=P"});
        row("MDMF with number and name",
            "802001083132303730393330020A333132353535303130300708444F45204A4F484E89",
            {"date=1207", "time=0930", "number=3125550100", "name=DOE JOHN"});
        row("MDMF with reasons", "80100108313230373039333004014F08015024",
            {"date=1207", "time=0930", "number=O", "name=P"});
        // Only the last hex pair differs from the SDMF row above, so a wrong checksum turns the
        // whole line into "other".
        row("a bad checksum is no call", "040F313230373039333035353530313030F8", {"other"});
        row("a parameter longer than its message is no call", "8009020A353535303130300B", {"other"});
        row("half a parameter after the last is no call", "800A020735353530313030010C", {"other"});
        row("message waiting is no call", "060B313230373039333042424293", {"other"});
        // Reports known by their first four characters before any of this.
        row("an unknown key after NMBR", "NMBRX=5", {"number=5"});
        // Without an '=', the key is recognised but the value is left empty.
        row("a key without a value", "NMBR:5550100", {"number="});
        row("noise", "CONNECT 9600", {"other"});
    }

    void documentedForms()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, events);
        QCOMPARE(described(readModemLine(line)), events);
    }
};

// Runs the tests without a GUI application, since none of them create widgets.
QTEST_GUILESS_MAIN(tst_CallTracker)
#include "tst_calltracker.moc"
