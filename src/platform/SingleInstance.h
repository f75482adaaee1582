#pragma once

#include <QLockFile>
#include <QObject>

#include <memory>

class Clock;
class ClockTimer;
class QLocalServer;
class QLocalSocket;

// One Nimbrel per user, windowed or headless: the first start holds a lock and listens; a later start
// asks it who it is, and may ask it to come forward, and ends, instead of fighting over the port and the
// database.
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

    // True when this process is the first; it then answers later starts with `answer` (one line) and
    // reports activationRequested() for those that ask it to come forward.
    bool claim();
    void setAnswer(const QString& answer) { m_answer = answer; }
    // Asks the running instance who it is, and to come forward when `activate`; emits done() with its
    // answer, or undelivered when it has not answered within kAnswerWaitMs.
    void askRunning(bool activate);
    QString socketPath() const { return m_name; }

signals:
    void activationRequested();
    void done(bool delivered, const QString& answer);

private:
    void knock();
    void answer(QLocalSocket* socket);

    QString m_name;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
    QString m_answer;
    QByteArray m_request;
    std::unique_ptr<ClockTimer> m_knockAgain;
    std::unique_ptr<ClockTimer> m_giveUp;
};
