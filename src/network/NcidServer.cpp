#include "NcidServer.h"

#include "CappedLines.h"
#include "Clock.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <utility>

struct NcidServer::Client {
    QTcpSocket* socket = nullptr;
    QHostAddress address; // kept: a socket's own is gone once it is closed
    // First the wait for the client's HELLO, then the time it has to read its start-up lines.
    std::unique_ptr<ClockTimer> helloWait;
    // The calls logged before the client came, and the live lines for it until its log has gone out:
    // a call logged meanwhile reaches it once, after its log, as it would any other client.
    QList<LoggedCall> log;
    QList<QByteArray> heldLines;
    bool startedUp = false;
    bool wantsLog = true;
    bool skippingLine = false;
};

namespace
{

// NCID's words for Nimbrel's: a withheld number is private, an unavailable one out of area.
QByteArray ncidValue(const QString& value)
{
    if (value == QLatin1String("Blocked"))
        return "PRIVATE";
    if (value == QLatin1String("Unavailable"))
        return "OUT-OF-AREA";
    if (value == QLatin1String("No Number"))
        return "NO-NUMBER";
    if (value == QLatin1String("Unknown Caller"))
        return "NO NAME";
    // A star or a line end inside a value would break the field pairs.
    QByteArray text = value.toUtf8();
    text.replace('*', ' ').replace('\r', ' ').replace('\n', ' ');
    return text;
}

// A call hung up on goes out as NCID servers send one, and so does a silenced one; a call only marked is
// any call.
const char* lineType(const LoggedCall& call)
{
    return call.blocked == BlockAction::HangUp    ? "HUP:"
           : call.blocked == BlockAction::Silence ? "BLK:"
                                                  : "CID:";
}

const char* logType(const LoggedCall& call)
{
    return call.blocked == BlockAction::HangUp    ? "HUPLOG:"
           : call.blocked == BlockAction::Silence ? "BLKLOG:"
                                                  : "CIDLOG:";
}

// "LABEL*value*" for what is known: the number as formatted, where it differs, and the place.
QByteArray knownField(const QByteArray& label, const QString& value, const QString& unless = {})
{
    return value.isEmpty() || value == unless ? QByteArray() : label + '*' + ncidValue(value) + '*';
}

} // namespace

NcidServer::NcidServer(Clock& clock, CallLog callLog, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_callLog(std::move(callLog))
    , m_acceptRetry(clock.createTimer())
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            accept(socket);
    });
    // Out of descriptors, accept() fails at once for as long as the connection waits: without a pause the
    // server would try again and again, a core busy for nothing.
    connect(&m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::SocketResourceError)
            pauseAccepting(QStringLiteral("Nimbrel has no file descriptor free for more NCID clients"));
    });
    m_acceptRetry->setSingleShot(true);
    connect(m_acceptRetry.get(), &ClockTimer::timeout, this, &NcidServer::resumeAccepting);
}

NcidServer::~NcidServer()
{
    for (const auto& client : m_clients) {
        client->socket->disconnect(this); // abort() reports the disconnection at once
        client->socket->abort();
    }
}

QByteArray NcidServer::callLine(const char* type, const Call& call)
{
    return QByteArray(type) + " *DATE*" + call.dateTime.toString(QStringLiteral("MMddyyyy")).toLatin1()
           + "*TIME*" + call.dateTime.toString(QStringLiteral("HHmm")).toLatin1() + "*LINE*-*NMBR*"
           + ncidValue(call.number) + "*MESG*NONE*" + knownField("FNMBR", call.shownNumber, call.number)
           + knownField("LOCA", call.place) + "NAME*" + ncidValue(call.name) + '*';
}

bool NcidServer::listen(const QString& addressText, quint16 port, const QStringList& allowed, QString* error)
{
    const QHostAddress address(addressText.trimmed());
    if (address.isNull()) {
        *error = QStringLiteral("\"%1\" in ServeNCIDAddress is not an IP address (such as 127.0.0.1 for this "
                                "machine alone, or 0.0.0.0 for every network).")
                     .arg(addressText);
        return false;
    }
    m_allowed.clear();
    for (const QString& entry : allowed) {
        const QString text = entry.trimmed();
        if (text.isEmpty())
            continue;
        std::pair<QHostAddress, int> subnet = QHostAddress::parseSubnet(
            text.contains(QLatin1Char('/'))
                ? text
                : text + (text.contains(QLatin1Char(':')) ? QStringLiteral("/128") : QStringLiteral("/32")));
        if (subnet.first.isNull()) {
            *error = QStringLiteral("\"%1\" in ServeNCIDAllow is not an address or a network (such as "
                                    "192.168.1.0/24).")
                         .arg(text);
            return false;
        }
        m_allowed << subnet;
    }
    if (!m_server.listen(address, port)) {
        *error = QStringLiteral("Nimbrel cannot serve NCID clients on %1 port %2: %3.")
                     .arg(address.toString())
                     .arg(port)
                     .arg(m_server.errorString());
        return false;
    }
    return true;
}

bool NcidServer::isAllowed(const QHostAddress& address) const
{
    bool isIpv4 = false;
    const QHostAddress peer(address.toIPv4Address(&isIpv4));
    const QHostAddress plain = isIpv4 ? peer : address;
    if (m_allowed.isEmpty())
        return plain.isLoopback();
    return std::any_of(m_allowed.begin(), m_allowed.end(),
                       [&](const auto& subnet) { return plain.isInSubnet(subnet.first, subnet.second); });
}

bool NcidServer::hasRoomFor(const QHostAddress& address) const
{
    if (address.isLoopback() || address.isEqual(QHostAddress::LocalHost, QHostAddress::ConvertV4MappedToIPv4))
        return true;
    const auto sameAddress = [&](const std::unique_ptr<Client>& client) {
        return client->address.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
    };
    return std::count_if(m_clients.begin(), m_clients.end(), sameAddress) < kMaxClientsPerAddress;
}

void NcidServer::turnAway(const QString& why)
{
    const QDateTime now = m_clock.now();
    if (m_turnedAwayToldAt.isValid() && m_turnedAwayToldAt.msecsTo(now) < kTurnedAwayQuietMs) {
        ++m_turnedAwayUntold;
        return;
    }
    const int untold = std::exchange(m_turnedAwayUntold, 0);
    m_turnedAwayToldAt = now;
    emit clientTurnedAway(
        untold == 0 ? why : why + QStringLiteral(" (%1 more turned away before it.)").arg(untold));
}

void NcidServer::pauseAccepting(const QString& why)
{
    m_server.pauseAccepting();
    m_acceptRetry->start(kAcceptRetryMs);
    if (std::exchange(m_paused, true))
        return;
    emit acceptingPaused(QStringLiteral("%1; it takes new ones again as soon as it can.").arg(why));
}

void NcidServer::resumeAccepting()
{
    if (int(m_clients.size()) >= m_maxClients) {
        m_acceptRetry->start(kAcceptRetryMs);
        return;
    }
    m_paused = false;
    m_server.resumeAccepting();
}

void NcidServer::accept(QTcpSocket* socket)
{
    const QHostAddress peer = socket->peerAddress();
    // Connections the system took before the server stopped accepting are closed at the cap.
    const QString refusal = !isAllowed(peer) ? QStringLiteral("not in ServeNCIDAllow")
                            : int(m_clients.size()) >= m_maxClients
                                ? QStringLiteral("%1 clients are served already").arg(m_maxClients)
                            : !hasRoomFor(peer)
                                ? QStringLiteral("%1 clients from there already").arg(kMaxClientsPerAddress)
                                : QString();
    if (!refusal.isEmpty()) {
        turnAway(QStringLiteral("NCID client from %1 refused: %2.").arg(peer.toString(), refusal));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Kept small so that a client that stops reading is noticed after a few lines, not megabytes.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 16 * 1024);
    auto client = std::make_unique<Client>();
    client->socket = socket;
    client->address = peer;
    client->helloWait = m_clock.createTimer();
    client->helloWait->setSingleShot(true);
    client->log = m_callLog();
    Client& added = *client;
    m_clients.push_back(std::move(client));
    connect(socket, &QTcpSocket::readyRead, this, [this, &added] { readFrom(added); });
    connect(socket, &QTcpSocket::disconnected, this, [this, &added] { drop(added, {}); });
    connect(added.helloWait.get(), &ClockTimer::timeout, this, [this, &added] {
        if (!added.startedUp)
            finishStartup(added);
        else if (added.socket->bytesToWrite() > 0)
            drop(added, QStringLiteral("NCID client at %1 dropped: it did not read its greeting and call log "
                                       "within %2 s.")
                            .arg(added.address.toString())
                            .arg(kStartupReadMs / 1000));
    });
    write(added, "200 Nimbrel NCID server " + QCoreApplication::applicationVersion().toUtf8());
    write(added, "210 API: 1.0 Feature Set 1");
    added.helloWait->start(kHelloWaitMs);
    if (int(m_clients.size()) >= m_maxClients)
        pauseAccepting(QStringLiteral("Nimbrel serves %1 NCID clients, as many as ServeNCIDMaxClients allows")
                           .arg(m_maxClients));
}

void NcidServer::readFrom(Client& client)
{
    readCappedLines(*client.socket, kMaxLineLength, client.skippingLine, [&client](const QByteArray& line) {
        if (line.trimmed() == "HELLO: CMD: no_log")
            client.wantsLog = false;
    });
}

void NcidServer::finishStartup(Client& client)
{
    QList<QByteArray> lines;
    const QList<Call> log = std::exchange(client.log, {});
    if (!client.wantsLog) {
        lines << "251 Call log not sent: no_log";
    } else if (log.isEmpty()) {
        lines << "252 Call log empty";
    } else {
        lines << "254 Start of call log";
        for (const Call& call : log.mid(std::max<qsizetype>(0, log.size() - kCallLogLength)))
            lines << callLine(logType(call), call);
        lines << "250 End of call log";
    }
    lines << "300 End of connection startup" << std::exchange(client.heldLines, {});
    client.startedUp = true;
    client.helloWait->start(kStartupReadMs - kHelloWaitMs);
    // Queued whole and not judged: none of it can have been read yet, and a log of long names may pass
    // kMaxUnsentBytes on its own. A client that does not read it is found out at the next call.
    for (const QByteArray& line : std::as_const(lines))
        write(client, line);
}

void NcidServer::announceCall(const Call& call)
{
    const QByteArray line = callLine(lineType(call), call);
    for (qsizetype i = qsizetype(m_clients.size()) - 1; i >= 0; --i)
        send(*m_clients[size_t(i)], line);
}

void NcidServer::announceRing(int ringCount)
{
    const QByteArray line = "CIDINFO: *LINE*-*RING*" + QByteArray::number(ringCount) + "*TIME*"
                            + m_clock.now().toString(QStringLiteral("HH:mm:ss")).toLatin1() + '*';
    for (qsizetype i = qsizetype(m_clients.size()) - 1; i >= 0; --i)
        send(*m_clients[size_t(i)], line);
}

void NcidServer::send(Client& client, const QByteArray& line)
{
    if (!client.startedUp) {
        client.heldLines << line;
        return;
    }
    if (client.socket->bytesToWrite() > kMaxUnsentBytes) {
        drop(client, QStringLiteral("NCID client at %1 dropped: it did not read its lines.")
                         .arg(client.address.toString()));
        return;
    }
    write(client, line);
}

void NcidServer::write(Client& client, const QByteArray& line)
{
    client.socket->write(line + "\r\n");
}

void NcidServer::drop(Client& client, const QString& why)
{
    if (!why.isEmpty())
        turnAway(why);
    const auto found =
        std::find_if(m_clients.begin(), m_clients.end(),
                     [&](const std::unique_ptr<Client>& each) { return each.get() == &client; });
    if (found == m_clients.end())
        return;
    std::unique_ptr<Client> gone = std::move(*found);
    m_clients.erase(found);
    // Either may be emitting the signal that led here: both go once it has returned.
    gone->helloWait->stop();
    gone->helloWait->disconnect(this);
    gone->helloWait.release()->deleteLater();
    gone->socket->disconnect(this);
    gone->socket->abort();
    gone->socket->deleteLater();
}
