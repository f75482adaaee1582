/*
 * Runs the program through a scripted modem session with call notices set to desktop
 * notifications, against python3-dbusmock's notification daemon template on the session bus, and
 * checks the Notify calls the mock recorded as flattened strings. Each data row sets the
 * capabilities the mock advertises; the empty row starts no mock, so the program must fall back to
 * its pop-up and explain why in the status line. Action clicks are simulated by asking the mock to
 * emit ActionInvoked.
 */
#include "BlockList.h"
#include "TestProgram.h"
#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>

namespace
{

const QString kService = "org.freedesktop.Notifications";
const QString kPath = "/org/freedesktop/Notifications";

// A method of the mock's own interface, called without introspecting it.
QDBusMessage callMock(const QString& method, const QVariantList& arguments)
{
    // Talks to the mock's control interface at the notification service's own name and path; the
    // session-bus call blocks until the reply arrives.
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Mock", method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// The notices the mock service was asked for: "replaces|summary|body|category|action keys".
QStringList notified()
{
    // The first reply argument is an array of (timestamp, argument list) structures, one per
    // recorded Notify call; as a QDBusArgument it must be streamed between the begin and end calls
    // below.
    const QDBusArgument all =
        callMock("GetMethodCalls", {"Notify"}).arguments().value(0).value<QDBusArgument>();
    QStringList notices;
    all.beginArray();
    while (!all.atEnd()) {
        qulonglong when = 0;
        QVariantList arguments;
        all.beginStructure();
        all >> when >> arguments;
        all.endStructure();
        // Index 5 of Notify's arguments is the action list, key then label in turn. Walking down
        // from the last index by two removes every label while the indexes still to visit stay
        // valid: {default, Open, add, Add} loses 3 then 1, leaving default,add.
        QStringList keys = qdbus_cast<QStringList>(arguments.at(5));
        for (qsizetype i = keys.size() - 1; i > 0; i -= 2)
            keys.removeAt(i); // the labels
        // Kept: replaces_id (1), summary (3), body (4) and only the category hint from the hints
        // map (6); a replaces_id of 0 asks for a new notification.
        notices << QStringList{arguments.at(1).toString(), arguments.at(3).toString(),
                               arguments.at(4).toString(),
                               qdbus_cast<QVariantMap>(arguments.at(6)).value("category").toString(),
                               keys.join(',')}
                       .join('|');
    }
    all.endArray();
    return notices;
}

} // namespace

// Calls as the desktop's notifications, against python3-dbusmock's notification service on a private bus:
// shown, brought up to date by a late name, replaced when the ringing ends; their actions; a service
// without actions; no service at all, when the pop-up stands in.
class tst_Notifications : public QObject
{
    Q_OBJECT
private slots:
    void callsAsNotifications_data()
    {
        QTest::addColumn<QString>("capabilities"); // empty: no service
        QTest::newRow("actions offered") << "body actions";
        QTest::newRow("a service without actions") << "body";
        QTest::newRow("no service") << "";
    }

    void callsAsNotifications()
    {
        QFETCH(QString, capabilities);
        QProcess service;
        // Restores the locale set below and stops the mock on every exit from the row, a failed
        // check included, so neither leaks into the next row.
        const auto stop = qScopeGuard([&] {
            QLocale::setDefault(QLocale::c());
            service.kill();
            service.waitForFinished();
        });
        if (!capabilities.isEmpty()) {
            service.start("/usr/bin/python3", {"-m", "dbusmock", "--template", "notification_daemon", "-p",
                                               QString(R"({"capabilities": "%1"})").arg(capabilities)});
            // Waits until the mock owns the name, so the program starts up with the service
            // already there.
            QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
        }
        // The ended notice's summary carries a clock time, whose format follows this locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TestProgram program;
        program.store("Properties/CallNotice=Notification");
        program.load();
        frmLineInfo& window = *program.window;
        const bool actions = capabilities.contains("actions");
        // Waits until the program reports that actions are offered before any call is played.
        if (actions)
            QTRY_VERIFY(window.notifications().offersActions());
        program.startMonitoring();
        program.play("RING\nNMBR=3125550199\nNAME=DOE JOHN\nwait\nRING\nNMBR=3125550199\nNAME=DOE JOHN");
        if (capabilities.isEmpty()) { // the pop-up instead, said once
            QTRY_VERIFY(window.splash());
            QCOMPARE(window.splash()->lblname->text(), "DOE JOHN");
            QVERIFY(window.lblStatus->text().startsWith("The desktop's notifications cannot be shown ("));
            return;
        }
        QVERIFY(!window.splash());
        // Only the notices of a caller not yet known offer add; both kinds offer default and block
        // when actions exist, and none at all otherwise.
        const QString unknown = actions ? "default,add,block" : "", known = actions ? "default,block" : "";
        // The first call gives three notices: a new one while the caller is still unknown, one
        // replacing it once the name comes, and the ended summary replacing it again; 1 is the id
        // the mock gave the first.
        QTRY_COMPARE(
            notified().mid(0, 3),
            QStringList(
                {"0|Incoming call|Unknown Caller\n(312) 555-0199 \u2013 Chicago, IL|call.incoming|" + unknown,
                 "1|Incoming call|DOE JOHN\n(312) 555-0199|call.incoming|" + known,
                 "1|Call from DOE JOHN at 9:30 AM|(312) 555-0199|call.ended|" + known}));
        // The second call's notice has replaces_id 0, so it is a notification of its own rather
        // than an update of the first.
        QTRY_COMPARE(notified().size(), 4); // the second call, a notice of its own (its name came at once)
        QCOMPARE(notified().at(3).section('|', 0, 0), "0");
        if (!actions)
            return;
        // Signature us is the notification id and the action key; id 1 is the first call's notice,
        // so add opens the users list with its number and block blocks that number.
        for (const char* key : {"add", "block"})
            callMock("EmitSignal", {kService, "ActionInvoked", "us", QVariantList{1u, QString(key)}});
        QTRY_VERIFY(window.dialogs().usersList());
        QCOMPARE(window.dialogs().usersList()->txtPhone->text(), "3125550199");
        QTRY_COMPARE(window.lblStatus->text(), "Blocked 3125550199. Ctrl+Z undoes it.");
    }
};

QTEST_MAIN(tst_Notifications)
#include "tst_notifications.moc"
