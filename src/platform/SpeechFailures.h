#pragma once

#include <QString>

#include <memory>

class Clock;
class ClockTimer;

// Says on stderr each announcement that went unheard: the first at once, the ones after it gathered into
// one line a minute, so that silence never goes unsaid and a dead sound server does not flood the log.
class SpeechFailures
{
public:
    static constexpr int kQuietMs = 60000;

    explicit SpeechFailures(Clock& clock);
    ~SpeechFailures();

    void failed(const QString& reason);

private:
    std::unique_ptr<ClockTimer> m_quiet;
    int m_gathered = 0;
    QString m_lastReason;
};
