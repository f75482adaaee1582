/*
 * Tests the caller ID service through TestCore, which gives it stored settings, a fake modem, a
 * clock moved by hand, a sound sink, and records of what is spoken and what the user is told. Each
 * data-driven test packs its row into one tuple type, unpacked with structured bindings. The tests
 * cover how settings are read at load, how calls are announced and blocked, and how a setup change
 * is applied entirely or not at all. They also cover recovery from a port switch or a failed
 * unattended start, that every shipped modem scenario yields its expected rows, and that calls
 * survive a locked database.
 */
#include "NcidServer.h"
#include "ScenarioPlayer.h"
#include "TestCore.h"
#include "TestSupport.h"
#include "UnattendedRun.h"

#include <QRegularExpression>
#include <QSqlDatabase>

namespace
{

// Stored settings; the options then taken, as "port|names from the list only|command|source|served
// port/at most this many clients/region", and " as sent" where numbers are not formatted;
// what is told at the load.
using StartUp = std::tuple<QString, QString, QStringList>;

// Modem lines; the doorbell file (empty for none); whether the desktop's event sounds play; what is
// played; what is said of the call.
using Announced = std::tuple<QByteArray, QByteArray, bool, QStringList, QString>;

// The settings stored; the modem's profile (empty for the usual one); the lines of the calls; the commands
// sent after the start, the calls logged, what was said (each a space apart); what the user was told, in
// part.
using Blocked = std::tuple<QString, QString, QByteArray, QString, QString, QString, QString>;

// The chosen port and command (port 0: no line chosen, -1: none given); the source typed; the region;
// whether the settings can be written; then what is stored (CommPort, InitCallerID, Source, Region; empty
// when refused), the device watched and how the refusal begins.
using Applied = std::tuple<int, QString, QString, QString, bool, QStringList, QString, QString>;

// A marker, not a path: where a row names it, the device expected is the fake modem's own path,
// read at run time.
const QString kMonitored = QStringLiteral("MODEM");

} // namespace

class tst_CallerIdService : public QObject
{
    Q_OBJECT
private slots:
    void startUp_data()
    {
        QTest::addColumn<StartUp>("row");
        const auto row = [](const char* name, const StartUp& startUp) { QTest::newRow(name) << startUp; };
        // An empty CommPort gives port 1, no name list, no command, the modem as source, serving
        // on 3333 with at most 200 clients, and US as the region.
        row("no settings", {"Properties/CommPort=", "1|False||modem|3333/200/US", {}});
        row("stored settings",
            {"Properties/CommPort=7;Properties/UseNameList=True;Properties/InitCallerID=AT#CID=2",
             "7|True|AT#CID=2|modem|3333/200/US",
             {}});
        // Values that cannot be read fall back to the defaults without a word to the user, so told
        // stays empty.
        row("hand-broken settings fall back",
            {"Properties/CommPort=seven;Properties/UseNameList=maybe", "1|False||modem|3333/200/US", {}});
        // A stored port 1 is kept though its device is absent. Only with no port stored does the
        // next row pick the first COMn whose device exists, COM5 on /dev/null.
        row("the first port, though another one's device is there",
            {"Properties/CommPort=1;Ports/COM1=/dev/nimbrel-absent;Ports/COM5=/dev/null",
             "1|False||modem|3333/200/US",
             {}});
        row("no port stored: the first whose device is there",
            {"Properties/CommPort=;Ports/COM1=/dev/nimbrel-absent;Ports/COM5=/dev/null",
             "5|False||modem|3333/200/US",
             {}});
        // -1 is read as True.
        row("numbers read as Booleans", {"Properties/UseNameList=-1", "1|True||modem|3333/200/US", {}});
        // A bare host gains the ncid scheme and port 3333.
        row("an NCID server as the source",
            {"Properties/Source=nas.local", "1|False||ncid://nas.local:3333|3333/200/US", {}});
        // Port 99999 is out of range, so the source falls back to the modem and the user is told
        // why.
        row("a source that is no server: the modem, and said so",
            {"Properties/Source=ncid://nas.local:99999",
             "1|False||modem|3333/200/US",
             {"\"Source=ncid://nas.local:99999\" in the settings file is neither \"modem\" nor an NCID "
              "server "
              "(such as ncid://192.168.1.5:3333), so Nimbrel watches the modem; set Calls from in Setup."}});
        // Lower-case gb is taken as GB, and FormatNumbers=False adds " as sent" to the compared
        // string.
        row("a region, and numbers shown as they came",
            {"Properties/Region=gb;Properties/FormatNumbers=False",
             "1|False||modem|3333/200/GB as sent",
             {}});
        row("a region no country has: the locale's, and said so",
            {"Properties/Region=XX",
             "1|False||modem|3333/200/US",
             {"\"Region=XX\" in the settings file is not a country whose numbers Nimbrel knows (a two-letter "
              "code such as US or GB), so numbers are read as in US; choose the region in Setup."}});
        // A maximum of 0 clients is read as the default 200.
        row("a cap of no clients is no cap",
            {"Properties/ServeNCIDMaxClients=0", "1|False||modem|3333/200/US", {}});
        // Unlike the client cap, a serving port of 0 is kept.
        row("served on any free port", {"Properties/ServeNCIDPort=0", "1|False||modem|0/200/US", {}});
        // A host name where an IP address is needed leaves serving off with a message; ncidServer
        // stays null, as every row checks.
        row("serving on a name: no server, and said so",
            {"Properties/ServeNCID=True;Properties/ServeNCIDAddress=localhost",
             "1|False||modem|3333/200/US",
             {"\"localhost\" in ServeNCIDAddress is not an IP address (such as 127.0.0.1 for this machine "
              "alone, or 0.0.0.0 for every network). Other screens get no calls; see ServeNCID in the "
              "settings."}});
    }

    void startUp()
    {
        QFETCH(StartUp, row);
        const auto& [stored, options, told] = row;
        TestCore program;
        program.store(stored);
        program.load();
        const MonitorSettings& taken = program.core().options();
        const SetupChoice setup = program.core().currentSetup();
        // Joined in the same field order as the rows' second column, so a mismatch shows which
        // field differs.
        QCOMPARE(QStringList({QString::number(*setup.modem->port), setup.useNameList ? "True" : "False",
                              setup.modem->command, setup.source,
                              QString::number(taken.serveNcidPort) + '/'
                                  + QString::number(taken.serveNcidMaxClients) + '/' + setup.region
                                  + (taken.formatNumbers ? "" : " as sent")})
                     .join('|'),
                 options);
        // The monitor must use the port and NCID host that were taken, not just report them in the
        // setup.
        QCOMPARE(program.core().monitor().port(), *setup.modem->port);
        QCOMPARE(program.core().monitor().ncidHost(), taken.ncidHost);
        QVERIFY(!program.core().ncidServer()); // nothing listens on the network unless the user asks for it
        QCOMPARE(program.told, told);
    }

    void callsAreAnnounced_data()
    {
        QTest::addColumn<Announced>("row");
        const auto row = [](const char* name, const Announced& announced) {
            QTest::newRow(name) << announced;
        };
        const QByteArray wave = "RIFF....WAVE";
        const QStringList doorbell{"file:/doorbell.wav"};
        const QString callSound = "event:phone-incoming-call";
        // 5551234 is the number of the phone list entry added in the test; its doorbell plays once
        // though RING comes three times.
        row("a flagged caller in the phone list",
            {"RING\nNMBR = 5551234\nRING\nRING", wave, true, doorbell, "Ann is calling"});
        // A withheld number is said as Blocked and plays nothing.
        row("a blocked call", {"RING\nNMBR=P\nRING", wave, true, {}, "Blocked"});
        row("an unknown caller", {"RING\nNMBR=5550100\nRING", wave, true, {}, "Unknown Caller"});
        // Speech waits 1.5 s after the call, so a NAME arriving after the number replaces Unknown
        // Caller.
        row("a late name: what is said is brought up to date",
            {"RING\nNMBR=5550199\nNAME=DOE JOHN", wave, true, {}, "DOE JOHN is calling"});
        row("the modem's name, then a flagged number: the doorbell and the list's name",
            {"RING\nNAME=ANN SMITH\nNMBR=5551234", wave, true, doorbell, "Ann is calling"});
        // A later name replaces the list's name in speech, but the doorbell plays only once for
        // the call.
        row("a name first after a flagged caller: no second doorbell",
            {"RING\nNMBR=5551234\nRING\nNAME=BOB", wave, true, doorbell, "BOB is calling"});
        row("no doorbell file: the desktop's call sound",
            {"RING\nNMBR=5551234", {}, true, {callSound}, "Ann is calling"});
        // With event sounds failing, the call sound is tried, then event:bell.
        row("no file, no call sound: the bell, and the log says once that nothing rang",
            {"RING\nNMBR=5551234", {}, false, {callSound, "event:bell"}, "Ann is calling"});
        // A file without the RIFF/WAVE header is treated as no file.
        row("not a wave file", {"RING\nNMBR=5551234", "garbage", true, {callSound}, "Ann is calling"});
    }

    void callsAreAnnounced()
    {
        QFETCH(Announced, row);
        auto [lines, file, eventsWork, played, said] = row;
        TestCore program;
        // The doorbell file lives in the test's own folder; with none written, the service uses
        // event sounds.
        if (!file.isEmpty())
            TestSupport::writeFile(program.dir.filePath("doorbell.wav"), file);
        program.sound.eventsWork = eventsWork;
        // Any warning mentioning the doorbell fails the test. The one expected below is taken by
        // ignoreMessage, which consumes it once, so a second such warning would still fail.
        QTest::failOnWarning(QRegularExpression("doorbell"));
        if (!eventsWork)
            QTest::ignoreMessage(
                QtWarningMsg,
                "Nimbrel: the doorbell is not heard: no sound could be played (no sound server or device)");
        program.load();
        // The clock moves only by hand, so the welcome's timer fires at exactly 1500 ms and not a
        // millisecond before.
        program.clock.advance(1499);
        QCOMPARE(program.spoken, QStringList());
        program.clock.advance(1); // the welcome, a second and a half after the start
        QCOMPARE(program.spoken, QStringList({"stop", "say:Welcome to. Nimbrel"}));
        program.spoken.clear();
        // The entry goes in after load and before monitoring, so the first call already finds Ann.
        program.addEntries({"1|Ann|5551234|1"});
        program.startMonitoring();
        program.play(lines);
        // Rows write file: paths relative to the folder, and this makes them absolute.
        // replaceInStrings changes played in place, so the played + played comparison below also
        // uses absolute paths.
        QCOMPARE(program.sound.played, played.replaceInStrings("file:", "file:" + program.dir.path()));
        program.clock.advance(1500);
        QCOMPARE(program.spoken, QStringList({"stop", "say:" + said}));
        program.play("wait\n" + lines); // a second call sounds as the first
        QCOMPARE(program.sound.played, played + played);
        // Two calls and the welcome share one speech engine.
        QCOMPARE(program.speechEnginesMade, 1);
    }

    // Blocked calls with each action, against two rules: a number, and a name text. What the modem was sent
    // after the start, the calls, what was said, and what the user was told.
    void blockedCallsGetTheirAction_data()
    {
        QTest::addColumn<Blocked>("row");
        const auto row = [](const char* name, const Blocked& blocked) { QTest::newRow(name) << blocked; };
        // The number matches the 900-555-0100 rule by digits; V2 CORP matches neither rule.
        const QByteArray number = "RING\nNMBR=9005550100\nNAME=V2 CORP\nwait 4000\nRING";
        // With no BlockAction stored, the call is hung up with ATH1 then ATH0, and nothing is
        // said.
        row("hung up, a modem's own action",
            {"", "", number, "ATH1 ATH0", "1|9005550100|V2 CORP|HangUp", "", ""});
        // The number passes; the later NAME contains telemarket in another case, so the hang-up
        // follows the name.
        row("hung up on a name that came after its number",
            {"", "", "RING\nNMBR=5550111\nNAME=ACME TELEMARKETING\nwait 4000\nRING", "ATH1 ATH0",
             "1|5550111|ACME TELEMARKETING|HangUp", "", ""});
        row("silenced",
            {"Properties/BlockAction=Silence", "", number, "", "1|9005550100|V2 CORP|Silence", "", ""});
        // LogOnly logs the action and still announces the caller.
        row("only marked", {"Properties/BlockAction=LogOnly", "", number, "", "1|9005550100|V2 CORP|LogOnly",
                            "V2 CORP is calling", ""});
        // A call no rule catches is logged without an action.
        row("a caller the rules let through", {"", "", "RING\nNMBR=5550199\nNAME=DOE JOHN", "",
                                               "1|5550199|DOE JOHN", "DOE JOHN is calling", ""});
        // This modem refuses the hang-up. Each call tries ATH1, then ATA, and is silenced; the
        // second call tries both again, but the user is told only once.
        row("a modem that will not hang up: silenced instead, and said once",
            {"", "accept=AT#CID=1,hangup-error", number + "\nwait\n" + number, "ATH1 ATA ATH1 ATA",
             "1|9005550100|V2 CORP|Silence 2|9005550100|V2 CORP|Silence", "",
             "did not hang up on a blocked caller: it refused ATH1 and ATA."});
    }

    void blockedCallsGetTheirAction()
    {
        QFETCH(Blocked, row);
        const auto& [stored, profile, lines, commands, calls, said, told] = row;
        // An empty profile column means a modem that accepts AT#CID=1 and nothing unusual.
        TestCore program(profile.isEmpty() ? QStringLiteral("accept=AT#CID=1") : profile);
        program.store(stored);
        program.load();
        QString error;
        // The name rule's text is lower case, so catching ACME TELEMARKETING depends on case being
        // ignored.
        for (const BlockRule& rule : {BlockRule{0, BlockRule::Match::Number, "900-555-0100"},
                                      BlockRule{0, BlockRule::Match::NameContains, "telemarket"}})
            QVERIFY2(program.core().blockList().add(rule, &error), qPrintable(error));
        program.startMonitoring();
        program.clock.advance(1500); // the welcome is said
        program.spoken.clear();
        program.told.clear();
        // Commands sent during start-up are counted first, so only those the calls caused are
        // compared.
        const qsizetype sent = program.modem.commandsReceived().size();
        program.play(lines);
        program.clock.advance(1500);
        QCOMPARE(program.modem.commandsReceived().mid(sent).join(' '), commands);
        QCOMPARE(program.calls().join(' '), calls);
        // Only the say: entries are kept, dropping stop; an empty expectation must meet an empty
        // join.
        QCOMPARE(program.spoken.filter("say:").join(' '), said.isEmpty() ? said : "say:" + said);
        // Rows with no expected text check only the count, because contains("") is always true.
        QCOMPARE(program.told.size(), told.isEmpty() ? 0 : 1);
        QVERIFY(program.told.join(' ').contains(told));
    }

    void setupIsAppliedAllOrNothing_data()
    {
        QTest::addColumn<Applied>("row");
        const auto row = [](const char* name, const Applied& applied) { QTest::newRow(name) << applied; };
        // Port 3's device is /dev/ttyACM2, and an empty source is stored as modem.
        row("port and command",
            {3, "AT#CID=1", "", "GB", true, {"3", "AT#CID=1", "modem", "GB"}, "/dev/ttyACM2", ""});
        row("a server by its address", {3,
                                        "",
                                        "ncid://192.168.1.5",
                                        "GB",
                                        true,
                                        {"3", "", "ncid://192.168.1.5:3333", "GB"},
                                        "/dev/ttyACM2",
                                        ""});
        // With no modem chosen, CommPort still ends as 1 and the fake modem stays watched. The
        // spaces around the source are trimmed and the ncid scheme is added.
        row("host and port alone, the lowest port",
            {0, "", " nas.local:1 ", "GB", true, {"1", "", "ncid://nas.local:1", "GB"}, kMonitored, ""});
        row("another scheme", {3,
                               "",
                               "http://nas.local",
                               "GB",
                               true,
                               {},
                               kMonitored,
                               "\"http://nas.local\" is not a source of calls Nimbrel knows."});
        row("port 0",
            {-1, "", "", "GB", true, {}, kMonitored, "Port 0 is not one of Nimbrel's ports, 1 to 16."});
        row("a region no country has", {3,
                                        "AT#CID=1",
                                        "",
                                        "XX",
                                        true,
                                        {},
                                        kMonitored,
                                        "\"XX\" is not a country whose numbers Nimbrel knows."});
        // The settings file is replaced by a folder of the same name, so the write fails and
        // nothing else may change.
        row("settings that cannot be written",
            {3, "AT#CID=1", "", "GB", false, {}, kMonitored, "The settings could not be written to"});
    }

    void setupIsAppliedAllOrNothing()
    {
        QFETCH(Applied, row);
        const auto& [port, command, source, region, writable, stored, device, refusal] = row;
        TestCore program;
        program.load();
        program.addEntries({"1|Bea|020 7946 0123|0"});
        program.settings.sync();
        if (!writable)
            QVERIFY(QFile::remove(program.settings.fileName()) && QDir().mkdir(program.settings.fileName()));
        SetupChoice choice = program.core().currentSetup();
        // Row port 0 leaves choice.modem empty; row port -1 becomes port 0, since std::max(-1, 0)
        // is 0.
        choice.modem = port ? std::optional(ModemList::Choice{std::max(port, 0), command}) : std::nullopt;
        choice.source = source;
        choice.region = region;
        // Both flags are set true so that after a refusal the test can see they were not taken.
        choice.useNameList = true;
        choice.startAtLogin = true;
        QString error;
        QCOMPARE(program.core().applySetup(choice, &error), refusal.isEmpty());
        // Only the start of the error is compared; an empty refusal needs an empty error.
        QCOMPARE(error.left(refusal.size()), refusal);
        const QStringList keys{"CommPort", "InitCallerID", "Source", "Region"};
        QStringList values;
        for (const QString& key : keys)
            values << program.settings.value("Properties/" + key).toString();
        // A refused row must leave the defaults 1, empty, empty, US.
        QCOMPARE(values, stored.isEmpty() ? QStringList({"1", "", "", "US"}) : stored);
        // The phone list is keyed for the region chosen, at once: a British entry written nationally.
        QCOMPARE(program.core().store().lookupCaller("+44 20 7946 0123").has_value(), refusal.isEmpty());
        const SetupChoice now = program.core().currentSetup();
        QCOMPARE(now.useNameList, refusal.isEmpty());
        QCOMPARE(now.startAtLogin, refusal.isEmpty());
        // Refusals keep port 1, and so does the row with no modem chosen.
        QCOMPARE(now.modem->port, stored.isEmpty() ? 1 : stored.first().toInt());
        QCOMPARE(program.core().monitor().devicePath(),
                 device == kMonitored ? program.modem.devicePath() : device);
    }

    // A port switched while monitoring: the watch goes on on the new port, or on the old one when the
    // new one cannot be opened.
    void aPortSwitchWhileMonitoring()
    {
        TestCore program;
        program.load();
        program.startMonitoring();
        SetupChoice choice = program.core().currentSetup();
        choice.modem = ModemList::Choice{3, "AT#CID=1"};
        QString error;
        // Port 3 has no device here, so the switch fails. Monitoring stays on port 1 and the next
        // call is still logged.
        QVERIFY(!program.core().applySetup(choice, &error));
        QVERIFY2(error.startsWith("Cannot open comm port 3 (/dev/ttyACM2): No such device"),
                 qPrintable(error));
        QVERIFY(program.core().isMonitoring());
        program.play("RING\nNMBR=5550100\nRING");
        QCOMPARE(program.calls(), QStringList{"1|5550100|Unknown Caller"});
        choice.modem = ModemList::Choice{2, "AT+VCID=1"};
        choice.lentDevice = program.modem.devicePath(); // the same modem under a number of its own
        // With lentDevice set, port 2 is bound to the fake modem's path, and the binding is stored
        // as Ports/COM2.
        QVERIFY2(program.core().applySetup(choice, &error), qPrintable(error));
        QCOMPARE(program.settings.value("Ports/COM2").toString(), program.modem.devicePath());
        program.play("wait\nRING\nNMBR=5550101\nRING");
        QCOMPARE(program.calls().size(), 2);
    }

    // Nobody presses Start for the headless program: a start that failed (the modem not there yet at boot)
    // is tried every minute until it works.
    void anUnattendedStartIsTriedAgain()
    {
        TestCore program;
        const QString link = program.dir.filePath("serial/by-id/usb-Modem-if00");
        // COM1 points at a by-id link that does not exist yet, like a USB modem that is still to
        // appear at boot.
        program.store("Ports/COM1=" + link);
        program.load();
        UnattendedRun run(program.core(), program.clock);
        program.core().startStopMonitoring();
        program.clock.advance(UnattendedRun::kRetryMs);
        // One start by hand, then one retry period: two critical messages, the first attempt and
        // the retry.
        QCOMPARE(program.critical.size(), 2);
        QVERIFY2(program.critical.last().startsWith("Cannot open comm port 1"),
                 qPrintable(program.critical.last()));
        // Making the link now lets the next retry open the modem.
        QVERIFY(QDir().mkpath(program.dir.filePath("serial/by-id"))
                && QFile::link(program.modem.devicePath(), link));
        program.clock.advance(UnattendedRun::kRetryMs);
        // Opening and initialising takes modem replies, so the clock and the modem are run until
        // monitoring reports on.
        QVERIFY(TestSupport::runUntil(program.clock, program.modem,
                                      [&] { return program.core().isMonitoring(); }));
        program.clock.advance(UnattendedRun::kRetryMs); // and left alone while it monitors
        // A single ATZ shows that the retry timer does not restart a monitor that is running.
        QCOMPARE(program.modem.commandsReceived().count("ATZ"), 1);
    }

    void callsFromTheModemBecomeRows_data()
    {
        // Each shipped scenario, one per dialect and line form, names the rows it must give.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("rows");
        const QDir folder(QStringLiteral(NIMBREL_SCENARIOS_DIR));
        for (const QString& name : folder.entryList({"*.txt"})) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString script = QString::fromUtf8(file.readAll());
            QStringList rows;
            for (const QString& line : script.split('\n')) {
                // "# expect: no call" adds no row, so such a script expects no calls; mid(10)
                // drops the ten-character prefix.
                if (line.startsWith("# expect: ") && line != "# expect: no call")
                    rows << line.mid(10);
            }
            // Every scenario must state its expectation, even no call; a file without one fails
            // here.
            QVERIFY2(script.contains("# expect: "), qPrintable(name));
            QTest::newRow(qPrintable(name)) << script << rows;
        }
    }

    void callsFromTheModemBecomeRows()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, rows);
        TestCore program;
        program.load();
        QString error;
        QStringList rings; // where a script names them, as the rings counted them
        for (const QString& line : script.split('\n')) {
            // "# block: " lines add number rules before monitoring starts; mid(9) drops the
            // nine-character prefix.
            if (line.startsWith("# block: "))
                QVERIFY2(program.core().blockList().add({0, BlockRule::Match::Number, line.mid(9)}, &error),
                         qPrintable(error));
            if (line.startsWith("# rings: "))
                rings = line.mid(9).split(' ');
        }
        program.startMonitoring();
        QStringList rang;
        // Each rang count is kept as text, to compare with the script's "# rings: " list in order.
        connect(&program.core().monitor(), &LineMonitor::rang, this,
                [&](int count) { rang << QString::number(count); });
        const QList<ScenarioPlayer::Step> steps = ScenarioPlayer::parse(script, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        program.playScenario(steps);
        QStringList expected;
        // calls() numbers rows from 1, so the second expect line becomes "2|…".
        for (int i = 0; i < rows.size(); ++i)
            expected << QString::number(i + 1) + "|" + rows.at(i);
        QCOMPARE(program.calls(), expected);
        // Scripts without a "# rings: " line skip the ring check.
        if (!rings.isEmpty())
            QCOMPARE(rang, rings);
    }

    // A locked database loses no call: the calls are shown, held and written once it is free again. An end
    // asked for twice (a logout) while the last call waits for it does not start the wait over.
    void databaseFailureWhileLoggingLosesNoCall()
    {
        TestCore program;
        program.load();
        program.startMonitoring();
        program.told.clear();
        QSignalSpy shown(&program.core(), &CallerIdService::callCompleted);
        // The lock sits in an optional so it can be released and taken again within the test.
        std::optional<TestSupport::DatabaseLock> lock(std::in_place, program.databasePath());
        program.play("RING\nNMBR=111\nRING\nwait\nRING\nNMBR=222\nNAME=LATE NAME");
        // Both calls are shown though neither is saved. The user is told twice: a short status,
        // then a message naming the database file.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(program.told.size(), 2);
        QCOMPARE(program.told.first(), "Calls are not being saved: see the message.");
        QVERIFY2(program.told.last().contains(program.databasePath()), qPrintable(program.told.last()));
        lock.reset();
        // Three seconds after the lock goes, the held calls are written in order, the second with
        // its late name.
        program.clock.advance(3000);
        QCOMPARE(program.calls(), QStringList({"1|111|Unknown Caller", "2|222|LATE NAME"}));
        QCOMPARE(program.told.last(), "The call database accepts calls again; all saved.");

        // Locked again for the ending half, so call 333 cannot be saved.
        lock.emplace(program.databasePath());
        program.play("wait\nRING\nNMBR=333");
        QSignalSpy ended(&program.core(), &CallerIdService::ended);
        program.core().end(true);
        program.clock.advance(CallStore::kClosingBoundMs - 1000);
        // Asked again 1000 ms before CallStore::kClosingBoundMs runs out. Had this restarted the
        // wait, no ended would come after the last 1000 ms.
        program.core().end(true);
        program.clock.advance(1000);
        QCOMPARE(ended.size(), 1);
        // The unsaved call is reported through ended's first argument, a text containing
        // ".unsaved".
        QVERIFY2(ended.first().first().toString().contains(".unsaved"),
                 qPrintable(ended.first().first().toString()));
    }
};

QTEST_MAIN(tst_CallerIdService)
#include "tst_calleridservice.moc"
