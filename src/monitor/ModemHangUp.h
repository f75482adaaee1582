#pragma once

#include "LoggedCall.h"
#include "ModemDialect.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class Clock;
class ClockTimer;

// Cuts a blocked caller off before the phone rings again: the modem takes the line, holds it a moment and
// puts it back ("ATH1", a pause, "ATH0"). A modem that refuses to take the line is asked to answer
// instead ("ATA"), which takes it too; one that refuses that as well has failed, and the call rings on.
class ModemHangUp : public QObject
{
    Q_OBJECT
public:
    static constexpr int kReplyTimeoutMs = 2000;
    static constexpr int kOffHookMs = 1000;
    static const QStringList kDefaultCommands;

    ModemHangUp(Clock& clock, std::function<void(const QByteArray&)> send, QObject* parent = nullptr);
    ~ModemHangUp() override;

    // The command that takes the line and the one that puts it back.
    void setCommands(const QStringList& commands);
    void start(const LoggedCall& call);
    void cancel();
    bool isActive() const { return m_step != Step::Idle; }
    // A reply of the modem's, while the hang-up waits for one.
    void takeReply(ModemReply reply);

signals:
    // `commands`: what the modem refused, as the message names them.
    void failed(const LoggedCall& call, const QString& commands);

private:
    enum class Step { Idle, OffHook, Answering, OffHookPause, OnHook };
    void timedOut();
    void answerInstead();
    void putBack();

    std::function<void(const QByteArray&)> m_send;
    std::unique_ptr<ClockTimer> m_timer;
    QStringList m_commands = kDefaultCommands;
    Step m_step = Step::Idle;
    LoggedCall m_call;
};
