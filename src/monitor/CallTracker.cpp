/*
 * Rings, modem fields and whole network reports all lead to completeCall(), which logs a row
 * through CallStore and emits callCompleted(); later fields for that call go to
 * completeLoggedCall(), which rewrites the same row. m_logged and m_sinceLogged decide whether an
 * incoming field fills the logged call, repeats it, or starts the next call through resetCall().
 * Two clock timers share the timing: the repeating ring timer polls and ends the call once no ring
 * has come for eight seconds, and the single-shot late-line timer calls settle() when no further
 * line arrived. settle() emits callSettled() at most once per logged call, guarded by m_settled.
 */
#include "CallTracker.h"

#include "BlockList.h"
#include "CallRules.h"
#include "CallStore.h"
#include "Clock.h"

CallTracker::CallTracker(CallStore& store, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_clock(clock)
    , m_ringTimer(clock.createTimer())
    , m_lateLineTimer(clock.createTimer())
{
    // The ring timer stays repeating: each tick only compares the clock with the last ring's time,
    // so the end of a call is found within one tick after the eight seconds.
    connect(m_ringTimer.get(), &ClockTimer::timeout, this, &CallTracker::ringTimerTick);
    m_lateLineTimer->setSingleShot(true);
    connect(m_lateLineTimer.get(), &ClockTimer::timeout, this, &CallTracker::settle);
}

CallTracker::~CallTracker() = default;

void CallTracker::ring()
{
    settle(); // fields after a ring start the next call's report
    ++m_ringCount;
    // A date or time already marked the start of the next caller's message, and a ring must not
    // erase that mark. Otherwise, after a logged call a ring lets a repeat of the same caller be
    // recognised (Ring), and before any row there is nothing to compare with (Nothing).
    if (m_sinceLogged != SinceLogged::DateOrTime)
        m_sinceLogged = m_logged ? SinceLogged::Ring : SinceLogged::Nothing;
    keepRinging();
    emit rang(m_ringCount);
    // Without any caller ID, the second ring completes the call.
    if (m_number.isEmpty() && m_callName.isEmpty() && m_ringCount >= 2)
        completeCall();
}

void CallTracker::field(CallerIdField field, const QString& sent)
{
    const QString value = CallRules::printable(sent);
    // The date and time say nothing of who calls, but a new one after a logged call, with no ring
    // between, heads the next caller's message: modems send back-to-back messages that way, and in the
    // UK a second caller's message can follow at once when the first gave up before a ring.
    if (field == CallerIdField::Date || field == CallerIdField::Time) {
        // Only the first date or time after a logged call counts. It settles that call, and the
        // DateOrTime mark makes the next caller-ID field reset the call with no ring counted.
        if (m_logged && m_sinceLogged == SinceLogged::Nothing) {
            settle();
            m_sinceLogged = SinceLogged::DateOrTime;
        }
        return;
    }
    if (m_logged) {
        const bool sameCaller = value == received(field);
        const bool anotherNumber =
            field == CallerIdField::Number && !m_receivedNumber.isEmpty() && !sameCaller;
        // Right after the row was logged, with nothing in between, a field fills the logged row.
        // The exception is a different number: for example, 5551234 logged and then 5559876
        // arriving is a new call.
        if (m_sinceLogged == SinceLogged::Nothing && !anotherNumber) {
            completeLoggedCall(field, value);
            return;
        }
        // GSM and ISDN adapters repeat the caller at every ring: the same caller again is the same call.
        if (m_sinceLogged == SinceLogged::Ring && sameCaller)
            return;
        // A new call keeps a ring count of 1 when a ring came after the row, because that ring
        // belongs to it; after a date or time, or after another number, it starts at 0.
        resetCall(m_sinceLogged == SinceLogged::Ring ? 1 : 0);
    }
    // The value is kept as sent so that a repeat at the next ring can be compared with it.
    received(field) = value;
    if (field == CallerIdField::Number) {
        m_number = value;
        // An empty number completes nothing. With neither number nor name, the call waits for the
        // second ring.
        if (!m_number.isEmpty() && m_callName.isEmpty()) {
            lookUp(value);
            completeCall();
        }
    } else if (field == CallerIdField::Name && !m_useNameList) {
        m_callName = value;
        if (!m_callName.isEmpty())
            completeCall();
    }
}

void CallTracker::report(const QString& sentNumber, const QString& sentName, const QString& shownNumber,
                         const QString& place)
{
    const QString number = CallRules::printable(sentNumber);
    const QString name = CallRules::printable(sentName);
    // The rings already counted through ring() survive the reset, because keepRinging() never
    // counts any.
    resetCall(m_ringCount);
    m_sentShownNumber = CallRules::printable(shownNumber);
    m_sentPlace = CallRules::printable(place);
    m_receivedNumber = m_number = number;
    m_receivedName = name;
    if (!m_useNameList)
        m_callName = name;
    if (!number.isEmpty())
        lookUp(number);
    completeCall();
    settle(); // a network source reports a call whole
}

void CallTracker::reportBlocked(const QString& sentNumber, const QString& sentName, BlockAction blocked)
{
    // The mark is set only while report() runs. judge() in completeCall() returns it and sets
    // m_decided, so no later field judges the call again, and clearing it keeps the next call from
    // inheriting it.
    m_sentBlocked = blocked;
    report(sentNumber, sentName);
    m_sentBlocked = BlockAction::None;
}

void CallTracker::setBlocking(BlockList* list, BlockAction action)
{
    m_blockList = list;
    m_blockAction = action;
}

BlockAction CallTracker::judge()
{
    if (m_sentBlocked != BlockAction::None) {
        m_decided = true;
        return m_sentBlocked;
    }
    // Without a list nothing is blocked. Once decided, every later call returns None, so
    // completeLoggedCall() leaves the row's mark as it is.
    if (!m_blockList || m_decided)
        return BlockAction::None;
    const BlockList::Verdict verdict = m_blockList->judge({m_receivedNumber, m_receivedName, m_listed});
    // A call is decided when a rule matched (a nonzero ruleId) or the caller is in the phone list.
    // Otherwise a name that arrives later may still be judged.
    m_decided = verdict.ruleId != 0 || m_listed;
    return verdict.blocked ? m_blockAction : BlockAction::None;
}

void CallTracker::hangUpFailed(const LoggedCall& call)
{
    // Only a row that still holds the same call, matched by time and number, and that is marked
    // for hang-up is downgraded; a report about an older call changes nothing.
    if (!m_logged || m_loggedCall.dateTime != call.dateTime || m_loggedCall.number != call.number
        || m_loggedCall.blocked != BlockAction::HangUp)
        return;
    m_loggedCall.blocked = BlockAction::Silence;
    m_store.updateLastCall(m_loggedCall);
    emit callUpdated(m_loggedCall, false);
}

void CallTracker::keepRinging()
{
    m_ringTime = m_clock.secondsSinceMidnight();
    // Starting the timer only when it is idle leaves a running poll as it is; only the reference
    // time moves with each ring.
    if (!m_ringTimer->isActive())
        m_ringTimer->start(kRingTimerMs);
}

void CallTracker::endCall()
{
    // With the ring timer stopped there is no open call, so a repeated end report emits nothing.
    if (!m_ringTimer->isActive())
        return;
    m_ringTimer->stop();
    resetCall(0);
    emit callOver();
}

void CallTracker::take(const ModemEvents& events)
{
    for (const ModemEvent& event : events) {
        if (event.kind == ModemEvent::Kind::Ring)
            ring();
        else if (event.kind == ModemEvent::Kind::Field)
            field(event.field, event.value);
    }
}

QString& CallTracker::received(CallerIdField field)
{
    return field == CallerIdField::Number ? m_receivedNumber : m_receivedName;
}

void CallTracker::resetCall(int ringCount)
{
    // settle() runs before anything is cleared, so callSettled() carries the finished call.
    // m_unknownNumber, the blocking setup and m_loggedCall survive the reset.
    settle();
    m_number.clear();
    m_callName.clear();
    m_receivedNumber.clear();
    m_receivedName.clear();
    m_ringCount = ringCount;
    m_logged = false;
    m_sinceLogged = SinceLogged::Nothing;
    m_namedByPhoneList = false;
    m_listed = false;
    m_decided = false;
    m_playDoorbell = false;
    m_doorbellRung = false;
    m_settled = false;
    m_sentShownNumber.clear();
    m_sentPlace.clear();
}

void CallTracker::lookUp(const QString& value)
{
    const std::optional<CallerMatch> match = m_store.lookupCaller(value);
    m_playDoorbell = match && match->playDoorbell;
    m_listed = match.has_value();
    // A phone-list entry without a name still counts as listed, and its number is still remembered
    // as unknown unless it is a reason code.
    m_namedByPhoneList = match && !match->name.isEmpty();
    if (m_namedByPhoneList)
        m_callName = match->name;
    else if (!CallRules::isReasonCode(value))
        m_unknownNumber = value;
}

bool CallTracker::takeDoorbell()
{
    // The doorbell sounds at most once per call: the first report after a lookup that asks for it
    // gets true, and later ones get false until resetCall().
    const bool ring = m_playDoorbell && !m_doorbellRung;
    m_doorbellRung = m_doorbellRung || ring;
    return ring;
}

void CallTracker::completeCall()
{
    // judge() runs before logging so the row carries its block mark. The tracker then takes back
    // the described number and name, so the caller boxes show what the log shows.
    LoggedCall logged = m_store.logCall(m_number, m_callName, judge());
    logged.shownNumber = m_sentShownNumber;
    logged.place = m_sentPlace;
    m_loggedCall = m_store.described(logged);
    m_number = m_loggedCall.number;
    m_callName = m_loggedCall.name;
    m_logged = true;
    m_sinceLogged = SinceLogged::Nothing;
    // Caller ID can come before the first ring (much of Europe): the call is over eight seconds from here
    // unless a ring follows.
    if (!m_ringTimer->isActive())
        keepRinging();
    emit callCompleted(m_loggedCall, takeDoorbell());
    if (m_loggedCall.blocked != BlockAction::None)
        emit callBlocked(m_loggedCall);
    // When the row still shows the no-number word or the unknown-caller word, another line of the
    // same message may fill it in, so settling waits kLateLineMs; otherwise the call is final at
    // once.
    if (numberMayCome() || nameMayCome())
        m_lateLineTimer->start(kLateLineMs);
    else
        settle();
}

bool CallTracker::numberMayCome() const
{
    return m_loggedCall.number == CallRules::kNoNumber;
}

bool CallTracker::nameMayCome() const
{
    // A late name can fill only a row that still shows the unknown-caller word, and only when
    // neither the phone list nor the name-list setting supplies names.
    return m_loggedCall.name == CallRules::kUnknownCaller && !m_namedByPhoneList && !m_useNameList;
}

void CallTracker::settle()
{
    if (!m_logged || m_settled)
        return;
    m_settled = true;
    m_lateLineTimer->stop();
    emit callSettled(m_loggedCall);
}

void CallTracker::completeLoggedCall(CallerIdField field, const QString& value)
{
    received(field) = value;
    LoggedCall call = m_loggedCall;
    const bool wasBlocked = call.blocked != BlockAction::None;
    // For example, a row logged with the no-number word takes a late 5551234 and looks it up, and
    // a phone-list name replaces the row's name as well.
    if (field == CallerIdField::Number && numberMayCome() && !value.isEmpty()) {
        call.number = value;
        lookUp(value);
        if (m_namedByPhoneList)
            call.name = m_callName;
    } else if (field == CallerIdField::Name && nameMayCome() && !value.isEmpty()) {
        call.name = value;
    } else if (field != CallerIdField::Name || wasBlocked || (call.blocked = judge()) == BlockAction::None) {
        return; // nothing shown changes, though a name the phone list replaces is still judged
    }
    CallRules::applyReasonWords(call.number, call.name);
    // A new number makes the source's shown form and place of the old number meaningless.
    if (field == CallerIdField::Number)
        call.shownNumber = call.place = QString();
    // A filled-in number may now match a block rule, so an unmarked call is judged again.
    if (call.blocked == BlockAction::None)
        call.blocked = judge();
    m_number = call.number;
    m_callName = call.name;
    call = m_store.described(call);
    m_loggedCall = call;
    m_store.updateLastCall(call);
    emit callUpdated(call, takeDoorbell());
    // callBlocked() fires only on the change from unblocked to blocked, so no call is reported
    // twice.
    if (!wasBlocked && call.blocked != BlockAction::None)
        emit callBlocked(call);
    if (!numberMayCome() && !nameMayCome())
        settle();
}

void CallTracker::ringTimerTick()
{
    const double now = m_clock.secondsSinceMidnight();
    if (now < m_ringTime) {
        m_ringTime = now; // midnight passed since the last ring: measure again from here
        return;
    }
    // Example: last ring at 100.0 s and a tick at 108.2 s gives 108.0 < 108.2, so the call ends;
    // at 107.9 s it stays open.
    if (m_ringTime + kRingTimeoutSeconds < now)
        endCall();
}
