#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <cstdio>
#include <memory>

class CallerIdService;
class Clock;
class ClockTimer;

// Nimbrel with nobody at it, as the headless program runs: calls and the state of the line go to
// standard output and messages to standard error, one line each (under systemd both go to the journal);
// and since nobody presses Start again, a start that failed (no modem yet at boot, a modem that did not
// answer) is tried again every minute, each thing it says then said once until the line is watched again.
class UnattendedRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRetryMs = 60000;

    UnattendedRun(CallerIdService& core, Clock& clock);
    ~UnattendedRun() override;

private:
    void print(std::FILE* stream, QString text);

    CallerIdService& m_core;
    std::unique_ptr<ClockTimer> m_retry;
    QSet<QString> m_saidWhileDown;
};
