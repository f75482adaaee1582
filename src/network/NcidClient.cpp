/*
 * Keeps a TCP connection to an NCID server, announces the client, and turns the server's lines
 * into call, blocked-call and ring signals, counting them only after the server's greeting. One
 * single-shot timer serves two waits: while the socket is unconnected, its timeout reconnects;
 * otherwise it means the greeting is overdue. A failure retries after a delay that doubles from
 * kFirstRetryMs up to kLastRetryMs and resets only on a greeting or a new start.
 */
#include "NcidClient.h"

#include "CappedLines.h"
#include "Clock.h"
#include "NcidLine.h"

#include <QCoreApplication>

NcidClient::NcidClient(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_waitTimer(clock.createTimer())
{
    m_waitTimer->setSingleShot(true);
    connect(m_waitTimer.get(), &ClockTimer::timeout, this, [this] {
        // Unconnected means lost() aborted the socket and this was the retry wait; any other state
        // means the connect or greeting wait ran out.
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            connectNow();
        else
            lost(QStringLiteral("no NCID greeting came within %1 s (check the address and the port)")
                     .arg(kGreetingWaitMs / 1000));
    });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        emit reached(m_socket.peerAddress(), m_socket.peerPort());
        if (!m_running)
            return;
        const QByteArray ident =
            "HELLO: IDENT: client Nimbrel " + QCoreApplication::applicationVersion().toUtf8();
        m_socket.write(ident + "\r\nHELLO: CMD: no_log\r\n");
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &NcidClient::readLines);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { lost(m_socket.errorString()); });
}

NcidClient::~NcidClient() = default;

QString NcidClient::serverName(const QString& host, quint16 port)
{
    // IPv6 literals are bracketed so the port stays apart: host ::1 with port 3333 gives
    // [::1]:3333.
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("%1:%2").arg(shown).arg(port);
}

void NcidClient::start(const QString& host, quint16 port)
{
    m_host = host;
    m_port = port;
    m_running = true;
    m_retryMs = kFirstRetryMs;
    connectNow();
}

void NcidClient::stop()
{
    m_running = false;
    m_waitTimer->stop();
    m_socket.abort();
}

void NcidClient::connectNow()
{
    emit statusChanged(QStringLiteral("Connecting to the NCID server %1...").arg(serverName(m_host, m_port)));
    m_socket.abort();
    m_skippingLine = false;
    m_greeted = false; // each connection's peer must say it is an NCID server before its calls count
    // Before connecting, since a failure reported at once starts the wait for the next try instead. A host
    // that drops the attempt is found out by the same bound.
    m_waitTimer->start(kGreetingWaitMs);
    m_socket.connectToHost(m_host, m_port);
}

void NcidClient::readLines()
{
    const bool more = readCappedLines(
        m_socket, kMaxLineLength, m_skippingLine,
        [this](QByteArray line) {
            // Strips every byte below 0x20, the line end included, so a line holding only CR LF
            // becomes empty and is skipped.
            line.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20; });
            if (!line.isEmpty())
                readLine(line);
        },
        kLinesPerTurn);
    // At most kLinesPerTurn lines are read per turn, and the rest from a queued call. The flag
    // keeps more than one such call from being queued at once.
    if (more && !m_nextSliceQueued) {
        m_nextSliceQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_nextSliceQueued = false;
                readLines();
            },
            Qt::QueuedConnection);
    }
}

void NcidClient::readLine(const QByteArray& line)
{
    const NcidLine message = NcidLine::read(line);
    switch (message.kind) {
    case NcidLine::Kind::Greeting:
        m_greeted = true;
        m_waitTimer->stop();
        m_retryMs = kFirstRetryMs; // only a server that greets ends the backoff, not any open port
        emit statusChanged(QStringLiteral("Monitoring the NCID server %1 (%2).")
                               .arg(serverName(m_host, m_port), message.text));
        break;
    case NcidLine::Kind::Call:
        // Calls before the greeting are dropped, so any other service listening on the port cannot
        // report calls.
        if (!m_greeted)
            break;
        if (message.blocked != BlockAction::None)
            emit blockedCallReported(message.number, message.name, message.blocked);
        else
            emit callReported(message.number, message.name, message.shownNumber, message.place);
        break;
    case NcidLine::Kind::RingInfo:
        if (m_greeted)
            emit ringReported(message.ring);
        break;
    case NcidLine::Kind::StartupEnd:
    case NcidLine::Kind::Other:
        break;
    }
}

void NcidClient::lost(const QString& reason)
{
    // Does nothing once stopped, so errors from a stopped connection start no retry.
    if (!m_running)
        return;
    m_socket.abort();
    emit statusChanged(QStringLiteral("The NCID server %1 cannot be reached: %2. Trying again in %3 s; "
                                      "press Stop to give up.")
                           .arg(serverName(m_host, m_port), reason)
                           .arg(m_retryMs / 1000));
    m_waitTimer->start(m_retryMs);
    // The delay doubles after each failure and is capped: a first delay of 5000 ms would give 5 s,
    // 10 s, 20 s and so on, up to kLastRetryMs.
    m_retryMs = std::min(m_retryMs * 2, kLastRetryMs);
}
