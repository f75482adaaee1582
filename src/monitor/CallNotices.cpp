/*
 * Shows each call as a desktop notification and turns the notification's actions into signals.
 * callLogged starts a call with a new serial and no notice id, callUpdated replaces that call's
 * notice, and callOver sends the ended form. send keeps one request to the service in flight and
 * holds only the newest waiting notice. It records the id returned for each call, so a later
 * action can find its call.
 */
#include "CallNotices.h"

#include <QLocale>

namespace
{

// The calls of the notices still in the notification centre: enough for a day's calls.
constexpr qsizetype kCallsKept = 200;

} // namespace

CallNotices::CallNotices(DesktopNotifications& service, QObject* parent)
    : QObject(parent)
    , m_service(service)
{
    // An action on an id missing from m_callOf is ignored. "add" and "block" act on that notice's
    // own call, which may be earlier than the current one; any other key shows the window.
    connect(&m_service, &DesktopNotifications::actionInvoked, this, [this](quint32 id, const QString& key) {
        const auto call = m_callOf.constFind(id);
        if (call == m_callOf.constEnd())
            return; // another program's notice
        if (key == QLatin1String("add"))
            emit addToPhoneList(call->number);
        else if (key == QLatin1String("block"))
            emit blockCaller(*call);
        else
            emit showWindow();
    });
}

void CallNotices::callLogged(const LoggedCall& call, const QString& shownNumber)
{
    ++m_serial;
    // Clearing the id makes the first send create a new notice instead of replacing the previous
    // call's.
    m_id = 0;
    m_call = call;
    m_shownNumber = shownNumber;
    send(noticeOf(false), m_call);
}

void CallNotices::callUpdated(const LoggedCall& call, const QString& shownNumber)
{
    m_call = call;
    m_shownNumber = shownNumber;
    send(noticeOf(false), m_call);
}

void CallNotices::callOver()
{
    // Only a call that was logged, and so has a valid time, gets the ended notice; clearing m_call
    // makes a second callOver send nothing.
    if (m_call.dateTime.isValid())
        send(noticeOf(true), m_call);
    m_call = {};
}

DesktopNotifications::Notice CallNotices::noticeOf(bool ended) const
{
    DesktopNotifications::Notice notice;
    notice.summary =
        ended ? QStringLiteral("Call from %1 at %2")
                    .arg(m_call.name, QLocale().toString(m_call.dateTime.time(), QLocale::ShortFormat))
              : QStringLiteral("Incoming call");
    notice.body = ended ? m_shownNumber : m_call.name + QLatin1Char('\n') + m_shownNumber;
    notice.category = ended ? QStringLiteral("call.ended") : QStringLiteral("call.incoming");
    notice.suppressSound = !ended; // Nimbrel rings and speaks for the call itself
    notice.actions = {QStringLiteral("default"), QStringLiteral("Show Nimbrel")};
    // "Add to phone list" is offered only for an unknown caller with a real number, not for a
    // reason code or the no-number, blocked or unavailable markers.
    if (m_call.name == CallRules::kUnknownCaller && !CallRules::isReasonCode(m_call.number)
        && m_call.number != CallRules::kNoNumber && m_call.number != CallRules::kBlocked
        && m_call.number != CallRules::kUnavailable)
        notice.actions << QStringLiteral("add") << QStringLiteral("Add to phone list");
    notice.actions << QStringLiteral("block") << QStringLiteral("Block");
    return notice;
}

void CallNotices::send(const DesktopNotifications::Notice& notice, const LoggedCall& call)
{
    // One request at a time: an update must name the notice it replaces, which only the answer tells.
    if (m_waiting) {
        // A newer notice replaces any one already waiting, so only the latest is sent once the
        // answer arrives.
        m_next = {notice, call};
        return;
    }
    m_waiting = true;
    m_service.show(m_id, notice, [this, serial = m_serial, call](quint32 id, const QString& error) {
        m_waiting = false;
        // An id of 0 means the service refused; the waiting notice is dropped as well, and the
        // next call to send starts afresh.
        if (id == 0) {
            m_next.reset();
            emit failed(error);
            return;
        }
        // An answer that arrives after a new call has started does not overwrite the new call's
        // id.
        if (serial == m_serial)
            m_id = id;
        // At 200 entries the map is emptied whole, so actions on older notices do nothing from
        // then on.
        if (m_callOf.size() >= kCallsKept)
            m_callOf.clear();
        m_callOf.insert(id, call);
        if (const auto next = std::exchange(m_next, std::nullopt))
            send(next->first, next->second);
    });
}
