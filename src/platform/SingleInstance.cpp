/*
 * Lets one process per user own the runtime folder. claim takes a lock file and listens on a local
 * socket beside it. askRunning, called in a later process, connects to that socket, sends one
 * request line and waits for one answer line. The first process answers every request with the
 * text from setAnswer, and emits activationRequested when the request is to come forward. Failed
 * connections are retried every kKnockAgainMs until the give-up timer stops them and emits
 * done(false).
 */
#include "SingleInstance.h"

#include "AppPaths.h"
#include "Clock.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace
{
// Each request is one line ending in a newline, so the answering side can wait for canReadLine.
const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAsk = QByteArrayLiteral("ask\n");
} // namespace

SingleInstance::SingleInstance(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_name(AppPaths::runtimeFolder() + QStringLiteral("/nimbrel.socket"))
    , m_lock(AppPaths::runtimeFolder() + QStringLiteral("/nimbrel.lock"))
    , m_knockAgain(clock.createTimer())
    , m_giveUp(clock.createTimer())
{
    m_knockAgain->setSingleShot(true);
    m_giveUp->setSingleShot(true);
    connect(m_knockAgain.get(), &ClockTimer::timeout, this, &SingleInstance::knock);
    connect(m_giveUp.get(), &ClockTimer::timeout, this, [this] {
        m_knockAgain->stop();
        // Sockets still open are aborted, so a late answer cannot lead to a second done().
        for (QLocalSocket* socket : findChildren<QLocalSocket*>())
            socket->abort();
        emit done(false, QString());
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // A lock left by a process that died is taken over: QLockFile checks that its owner still runs.
    if (!m_lock.tryLock(0))
        return false;
    // A socket file left by an earlier owner is removed before listening, since holding the lock
    // shows that no other instance is running.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // readyRead may fire more than once per socket; answer acts only once a whole line has
            // arrived.
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
    m_server->listen(m_name);
    return true;
}

void SingleInstance::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        // kActivate is 9 bytes long, so more than 9 bytes without a newline cannot be either
        // request.
        if (socket->bytesAvailable() > kActivate.size()) // not a Nimbrel knocking
            socket->abort();
        return;
    }
    const QByteArray request = socket->readLine();
    socket->write(m_answer.toUtf8() + '\n');
    socket->disconnectFromServer();
    // The request is compared with its newline included: only "activate\n" brings the instance
    // forward, and any other line is answered without any further action.
    if (request == kActivate)
        emit activationRequested();
}

void SingleInstance::askRunning(bool activate)
{
    m_request = activate ? kActivate : kAsk;
    // The give-up timer starts before the first knock, so all the retries together are bounded by
    // kAnswerWaitMs.
    m_giveUp->start(kAnswerWaitMs);
    knock();
}

void SingleInstance::knock()
{
    auto* socket = new QLocalSocket(this);
    connect(socket, &QLocalSocket::connected, this, [this, socket] { socket->write(m_request); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        socket->deleteLater();
        // A connection closed before a whole line arrived does not report done(); the give-up
        // timer reports the failure instead.
        if (!socket->canReadLine())
            return; // cut off before it answered: the timer gives up
        m_giveUp->stop();
        emit done(true, QString::fromUtf8(socket->readLine()).trimmed());
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket](QLocalSocket::LocalSocketError error) {
        // PeerClosedError is the normal end after an answer and is left to the disconnected
        // handler.
        if (error == QLocalSocket::PeerClosedError)
            return;
        socket->deleteLater();
        // Retries happen only while waiting; after the give-up timer has fired, an error only
        // deletes the socket.
        if (m_giveUp->isActive())
            m_knockAgain->start(kKnockAgainMs);
    });
    socket->connectToServer(m_name);
}
