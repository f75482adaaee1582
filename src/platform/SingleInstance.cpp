#include "SingleInstance.h"

#include "AppPaths.h"
#include "Clock.h"

#include <QLocalServer>
#include <QLocalSocket>

SingleInstance::SingleInstance(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_name(AppPaths::runtimeFolder() + QStringLiteral("/nimbrel.socket"))
    , m_lock(AppPaths::runtimeFolder() + QStringLiteral("/nimbrel.lock"))
    , m_knockAgain(clock.createTimer())
{
    m_knockAgain->setSingleShot(true);
    connect(m_knockAgain.get(), &ClockTimer::timeout, this, &SingleInstance::knock);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    // A lock left by a process that died is taken over: QLockFile checks that its owner still runs.
    if (!m_lock.tryLock(0))
        return false;
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit activationRequested();
        }
    });
    m_server->listen(m_name);
    return true;
}

void SingleInstance::activateRunning()
{
    m_knocksLeft = kAnswerWaitMs / kKnockAgainMs;
    knock();
}

void SingleInstance::knock()
{
    auto* socket = new QLocalSocket(this);
    connect(socket, &QLocalSocket::connected, this, [this, socket] {
        socket->disconnectFromServer();
        socket->deleteLater();
        emit done(true);
    });
    connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] {
        socket->deleteLater();
        if (m_knocksLeft-- > 0)
            m_knockAgain->start(kKnockAgainMs);
        else
            emit done(false);
    });
    socket->connectToServer(m_name);
}
