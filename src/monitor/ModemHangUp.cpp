/*
 * Runs a modem hang-up as a small state machine: m_step says which reply or timeout is awaited,
 * and one single-shot timer bounds each step. The first command takes the line, a pause of
 * kOffHookMs follows, and the last command puts it back. A refused or unanswered first command is
 * replaced by ATA, and only a refused ATA emits failed. Replies arrive through takeReply and
 * timeouts through timedOut, and each acts only on the current step.
 */
#include "ModemHangUp.h"

#include "Clock.h"

const QStringList ModemHangUp::kDefaultCommands = {QStringLiteral("ATH1"), QStringLiteral("ATH0")};

namespace
{

const QByteArray kAnswer = "ATA";

} // namespace

ModemHangUp::ModemHangUp(Clock& clock, std::function<void(const QByteArray&)> send, QObject* parent)
    : QObject(parent)
    , m_send(std::move(send))
    , m_timer(clock.createTimer())
{
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &ClockTimer::timeout, this, &ModemHangUp::timedOut);
}

ModemHangUp::~ModemHangUp() = default;

void ModemHangUp::setCommands(const QStringList& commands)
{
    // Any count but two falls back, so first() and last() are always the take and put-back
    // commands.
    m_commands = commands.size() == 2 ? commands : kDefaultCommands;
}

void ModemHangUp::start(const LoggedCall& call)
{
    if (isActive())
        return; // the line is being taken already
    m_call = call;
    m_step = Step::OffHook;
    m_send(m_commands.first().toLatin1() + '\r');
    m_timer->start(kReplyTimeoutMs);
}

void ModemHangUp::cancel()
{
    m_timer->stop();
    m_step = Step::Idle;
}

void ModemHangUp::takeReply(ModemReply reply)
{
    switch (m_step) {
    case Step::OffHook:
        if (reply == ModemReply::Error) {
            answerInstead();
            return;
        }
        // Any reply but Error counts as the line taken.
        m_step = Step::OffHookPause;
        m_timer->start(kOffHookMs);
        return;
    case Step::Answering:
        if (reply == ModemReply::Error) {
            cancel();
            emit failed(m_call, m_commands.first() + QStringLiteral(" and ") + QString::fromLatin1(kAnswer));
        }
        return; // the line is taken: it is put back when the pause is over
    case Step::OnHook:
        cancel();
        return;
    case Step::OffHookPause:
    case Step::Idle:
        return;
    }
}

void ModemHangUp::timedOut()
{
    switch (m_step) {
    case Step::OffHook:
        answerInstead();
        return;
    case Step::Answering:
    case Step::OffHookPause:
        putBack();
        return;
    case Step::OnHook:
    case Step::Idle:
        cancel();
        return;
    }
}

void ModemHangUp::answerInstead()
{
    m_step = Step::Answering;
    m_send(kAnswer + '\r');
    m_timer->start(kOffHookMs);
}

void ModemHangUp::putBack()
{
    // A carriage return first stops the handshake an answering modem has begun.
    m_send((m_step == Step::Answering ? QByteArray("\r") : QByteArray()) + m_commands.last().toLatin1()
           + '\r');
    // Set only after the send, which reads m_step to choose the leading carriage return.
    m_step = Step::OnHook;
    m_timer->start(kReplyTimeoutMs);
}
