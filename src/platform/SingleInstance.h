#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class Clock;
class ClockTimer;
class QLocalServer;

// One Nimbrel per user: the first start holds a lock and listens; a later start asks it to come forward
// and ends, instead of fighting over the port and the database.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // How long a later start keeps knocking: the first may hold the lock but not listen yet, when several
    // start at once.
    static constexpr int kAnswerWaitMs = 5000;
    static constexpr int kKnockAgainMs = 100;

    explicit SingleInstance(Clock& clock, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first; it then reports activationRequested() for later starts.
    bool claim();
    // Asks the running instance to come forward; emits done() when delivered, or when it has not answered
    // within kAnswerWaitMs.
    void activateRunning();
    QString socketPath() const { return m_name; }

signals:
    void activationRequested();
    void done(bool delivered);

private:
    void knock();

    QString m_name;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
    std::unique_ptr<ClockTimer> m_knockAgain;
    int m_knocksLeft = 0;
};
