#pragma once

#include "DesktopNotifications.h"
#include "LoggedCall.h"

#include <QHash>

#include <optional>

// Each call as a desktop notification: shown as the call is logged, brought up to date in place by a late
// name, and replaced as the ringing ends by "Call from NAME at 14:02", which stays in the notification
// centre (a modem cannot tell whether the call was answered, so it never says "missed"). One notice a
// call, and only Nimbrel's own are replaced. Its actions, where the service offers them, come back as
// signals.
class CallNotices : public QObject
{
    Q_OBJECT
public:
    explicit CallNotices(DesktopNotifications& service, QObject* parent = nullptr);
    void callLogged(const LoggedCall& call, const QString& shownNumber);
    void callUpdated(const LoggedCall& call, const QString& shownNumber);
    void callOver();

signals:
    void addToPhoneList(const QString& number);
    void blockCaller(const LoggedCall& call);
    void showWindow();
    // The notice could not be shown: the service's reason.
    void failed(const QString& reason);

private:
    // The notice of the call, queued while the service has not answered the last request.
    void send(const DesktopNotifications::Notice& notice, const LoggedCall& call);
    DesktopNotifications::Notice noticeOf(bool ended) const;

    DesktopNotifications& m_service;
    LoggedCall m_call;
    QString m_shownNumber;
    quint64 m_serial = 0;   // of the current call
    quint32 m_id = 0;       // the current call's notice, once the service has named it
    bool m_waiting = false; // for the service's answer
    std::optional<std::pair<DesktopNotifications::Notice, LoggedCall>> m_next;
    QHash<quint32, LoggedCall> m_callOf; // the calls of the notices shown, for their actions
};
