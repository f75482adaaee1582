#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// The desktop's notification service (freedesktop's org.freedesktop.Notifications, version 1.2) on the
// session bus. Every call is asynchronous: a service that is slow or hangs never holds up the
// program; one that is missing makes show() report a failure.
class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    struct Notice {
        QString summary;
        QString body;
        QString category;    // "call.incoming", "call.ended"
        QStringList actions; // key and label pairs; "default" is a click on the notice
        bool suppressSound = false;
        bool resident = false; // stays in the notification centre once seen
    };
    // The program's desktop entry ("nimbrel") and icon name.
    DesktopNotifications(QString desktopEntry, QString icon, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // Shows the notice, in place of the notice `replaces` when it is not 0. `done` gets the notice's id,
    // or 0 and the service's reason when it could not be shown.
    void show(quint32 replaces, const Notice& notice,
              std::function<void(quint32 id, const QString& error)> done);
    // Whether the service offers actions; false until it has said.
    bool offersActions() const { return m_offersActions; }

signals:
    void actionInvoked(quint32 id, const QString& key);

private:
    QString m_desktopEntry;
    QString m_icon;
    bool m_offersActions = false;
};
