/*
 * Talks to the desktop notification service over the session bus without ever waiting on it. The
 * constructor routes the service's ActionInvoked straight to the actionInvoked signal. It also
 * asks for the service's capabilities and records whether actions are offered. show sends Notify
 * and, when the reply arrives, passes the id or the error to its callback. Until the capabilities
 * reply arrives, notices are sent without actions.
 */
#include "DesktopNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace
{

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage method(const QString& name)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, name);
}

} // namespace

DesktopNotifications::DesktopNotifications(QString desktopEntry, QString icon, QObject* parent)
    : QObject(parent)
    , m_desktopEntry(std::move(desktopEntry))
    , m_icon(std::move(icon))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SIGNAL(actionInvoked(quint32, QString)));
    auto* watcher =
        new QDBusPendingCallWatcher(bus.asyncCall(method(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QStringList> capabilities = *call;
        // A failed, missing or invalid reply leaves actions off.
        m_offersActions = capabilities.isValid() && capabilities.value().contains(QStringLiteral("actions"));
        call->deleteLater();
    });
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::show(quint32 replaces, const Notice& notice,
                                std::function<void(quint32 id, const QString& error)> done)
{
    QVariantMap hints{{QStringLiteral("category"), notice.category},
                      {QStringLiteral("desktop-entry"), m_desktopEntry},
                      {QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    if (notice.suppressSound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    if (notice.resident)
        hints.insert(QStringLiteral("resident"), true);
    QDBusMessage call = method(QStringLiteral("Notify"));
    call << QStringLiteral("Nimbrel") << replaces << m_icon << notice.summary << notice.body
         << (m_offersActions ? notice.actions : QStringList()) << hints << qint32(-1);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher* reply) {
                const QDBusPendingReply<quint32> id = *reply;
                // A failed call gives the callback an id of 0 and the bus error's message; a
                // successful one gives the id and an empty string.
                done(id.isValid() ? id.value() : 0, id.isValid() ? QString() : id.error().message());
                reply->deleteLater();
            });
}
