/*
 * Drives one source of calls, either a modem on a serial port or an NCID server, and passes what
 * it learns on as signals. Serial bytes go through the LineAssembler into readLine, which routes
 * modem replies to the start sequence or the hang-up and hands every event to the CallTracker;
 * NCID reports go to the tracker directly. Starting a modem is a chain of callbacks: start sends
 * ATZ, then afterReset, tryCommand and afterCommand each wait through waitForReply and endWait,
 * and finishStart ends the chain. m_ok and m_error carry the latest reply from one step to the
 * next. m_afterWait holds the single pending step, and closePort and lineLost clear it.
 */
#include "LineMonitor.h"

#include "Clock.h"
#include "MonitorSettings.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTimer>

// Tried in this order when no command is stored. The first one the modem does not answer with
// ERROR ends the search.
const QStringList LineMonitor::kCallerIdCommands = {
    QStringLiteral("AT#CID=1"), QStringLiteral("AT+VCID=1"), QStringLiteral("AT%CCID=1"),
    QStringLiteral("AT#CC1"),   QStringLiteral("AT*ID1"),
};

LineMonitor::LineMonitor(CallStore& store, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_line(clock)
    , m_ncid(clock)
    , m_lines([this](const QByteArray& line) { readLine(line); })
    , m_tracker(store, clock)
    , m_hangUp(clock, [this](const QByteArray& command) { send(command); })
    , m_replyTimer(clock.createTimer())
{
    m_replyTimer->setSingleShot(true);
    // A timeout runs the same pending step a reply would, so each step tells from m_ok and m_error
    // whether an answer came.
    connect(m_replyTimer.get(), &ClockTimer::timeout, this, &LineMonitor::endWait);
    connect(&m_line, &SerialLine::received, this, [this](const QByteArray& bytes) { m_lines.feed(bytes); });
    connect(&m_line, &SerialLine::lost, this, &LineMonitor::lineLost);
    connect(&m_line, &SerialLine::returned, this, &LineMonitor::resume);
    connect(&m_ncid, &NcidClient::statusChanged, this, &LineMonitor::statusChanged);
    connect(&m_ncid, &NcidClient::reached, this, &LineMonitor::refuseIfOwnServer);
    connect(&m_ncid, &NcidClient::callReported, &m_tracker, &CallTracker::report);
    connect(&m_ncid, &NcidClient::ringReported, this, [this](int ringCount) {
        if (ringCount <= 0) {
            m_tracker.endCall(); // answered or hung up
            return;
        }
        m_tracker.keepRinging();
        emit rang(ringCount); // the server counts its line's rings: they pass on as it counted them
    });
    connect(&m_tracker, &CallTracker::callCompleted, this, &LineMonitor::callCompleted);
    connect(&m_tracker, &CallTracker::callUpdated, this, &LineMonitor::callUpdated);
    connect(&m_tracker, &CallTracker::callSettled, this, &LineMonitor::callSettled);
    connect(&m_tracker, &CallTracker::callOver, this, &LineMonitor::callOver);
    connect(&m_tracker, &CallTracker::rang, this, &LineMonitor::rang);
    connect(&m_tracker, &CallTracker::callBlocked, this, &LineMonitor::hangUp);
    connect(&m_ncid, &NcidClient::blockedCallReported, &m_tracker, &CallTracker::reportBlocked);
    connect(&m_hangUp, &ModemHangUp::failed, this, [this](const LoggedCall& call, const QString& commands) {
        m_tracker.hangUpFailed(call);
        // std::exchange returns the old flag, so only the first failure in this object's life
        // brings a message. The tracker still hears of every failure.
        if (std::exchange(m_hangUpFailureSaid, true))
            return;
        emit message(
            QStringLiteral("The modem on port %1 did not hang up on a blocked caller: it refused %2.\n"
                           "Blocked calls ring on, silenced: no pop-up, no announcement. Set the "
                           "modem's own commands as HangUpCommands in the settings, or choose "
                           "BlockAction=Silence.")
                .arg(portName(), commands),
            MessageKind::Plain);
    });
}

void LineMonitor::setBlocking(BlockList* list, BlockAction action, const QStringList& hangUpCommands)
{
    m_blockList = list;
    m_blockAction = action;
    m_hangUp.setCommands(hangUpCommands);
}

BlockAction LineMonitor::blockAction() const
{
    // For an NCID source, HangUp and None both become Silence. For the modem, None becomes HangUp.
    // Any other action stands as set.
    if (watchesNetwork() && (m_blockAction == BlockAction::HangUp || m_blockAction == BlockAction::None))
        return BlockAction::Silence;
    return m_blockAction == BlockAction::None ? BlockAction::HangUp : m_blockAction;
}

void LineMonitor::hangUp(const LoggedCall& call)
{
    // Acts only on calls the tracker marked HangUp, and only while monitoring a modem. On an NCID
    // source it does nothing.
    if (call.blocked == BlockAction::HangUp && m_monitoring && !watchesNetwork())
        m_hangUp.start(call);
}

LineMonitor::~LineMonitor() = default;

void LineMonitor::readLine(const QByteArray& line)
{
    // Replies feed the start or hang-up sequence first. The tracker then gets the whole list,
    // replies included.
    const ModemEvents events = readModemLine(line);
    for (const ModemEvent& event : events) {
        if (event.kind == ModemEvent::Kind::Reply)
            takeReply(event.reply);
    }
    m_tracker.take(events);
}

void LineMonitor::takeReply(ModemReply reply)
{
    // While a hang-up runs, replies belong to it alone: they set neither m_ok nor m_error and end
    // no start step's wait.
    if (m_hangUp.isActive()) {
        m_hangUp.takeReply(reply);
        return;
    }
    (reply == ModemReply::Ok ? m_ok : m_error) = true;
    emit replyReceived(reply);
    // A reply ends the current wait at once, instead of after the two-second timeout.
    if (m_replyTimer->isActive())
        endWait();
}

void LineMonitor::setPort(int portNumber, const QString& devicePath)
{
    m_port = portNumber;
    m_devicePath = devicePath;
}

bool LineMonitor::switchPort(int portNumber, const QString& devicePath, QString* error)
{
    // Same port and path: nothing is closed or reopened.
    if (portNumber == m_port && devicePath == m_devicePath)
        return true;
    const bool wasOpen = m_line.isOpen();
    const int oldPort = m_port;
    const QString oldPath = m_devicePath;
    closePort();
    setPort(portNumber, devicePath);
    // A port that was closed stays closed and only the settings change. If the new port fails to
    // open, the old one is reopened with its own error discarded, and false is returned with
    // *error describing the new port.
    if (!wasOpen || openLine(error))
        return true;
    setPort(oldPort, oldPath);
    QString ignored;
    openLine(&ignored);
    return false;
}

bool LineMonitor::openLine(QString* error)
{
    QString reason;
    // error must point somewhere: it is written whenever the open fails.
    if (!m_line.open(m_devicePath, &reason)) {
        *error = QStringLiteral("Cannot open comm port %1: %2").arg(portName(), reason);
        return false;
    }
    m_line.setControlLines(true);
    return true;
}

QString LineMonitor::portName() const
{
    return QStringLiteral("%1 (%2)").arg(m_port).arg(m_devicePath);
}

void LineMonitor::setNcidServer(const QString& host, quint16 port)
{
    m_ncidHost = host;
    m_ncidPort = port;
}

void LineMonitor::startStopMonitoring()
{
    // Presses are ignored while a modem start is under way. A network start finishes within
    // startNetwork, so it never sets m_starting.
    if (m_starting)
        return;
    if (m_monitoring)
        stop();
    else if (watchesNetwork())
        startNetwork();
    else
        start();
}

void LineMonitor::startNetwork()
{
    // Only "localhost" and loopback addresses are caught here. Other addresses of this machine are
    // caught in refuseIfOwnServer, once the connection reports where it landed.
    const bool local = m_ncidHost == QLatin1String("localhost") || QHostAddress(m_ncidHost).isLoopback();
    if (local && m_ncidPort == m_ownNcidPort) {
        refuseOwnServer();
        return;
    }
    m_tracker.setBlocking(m_blockList, blockAction());
    m_ncid.start(m_ncidHost, m_ncidPort);
    m_monitoring = true;
    emit monitoringChanged(true);
}

// A name or an address of this machine other than loopback's reaches the own server too, which only the
// address the connection reached tells.
void LineMonitor::refuseIfOwnServer(const QHostAddress& address, quint16 port)
{
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    // TolerantConversion also counts an IPv4-mapped IPv6 address as equal to its IPv4 form.
    if (port == m_ownNcidPort && std::any_of(own.begin(), own.end(), [&](const QHostAddress& each) {
            return each.isEqual(address, QHostAddress::TolerantConversion);
        })) {
        stop();
        refuseOwnServer();
    }
}

void LineMonitor::refuseOwnServer()
{
    emit message(QStringLiteral("The source of calls, %1, is Nimbrel's own NCID server: its calls would come "
                                "round again and again.\nChoose another server, or the modem, in Setup.")
                     .arg(MonitorSettings::sourceText(m_ncidHost, m_ncidPort)),
                 MessageKind::Critical);
}

void LineMonitor::stop()
{
    // Tears down both sources, whichever one was active: any hang-up is cancelled, the NCID
    // connection dropped and the serial port released.
    m_hangUp.cancel();
    m_ncid.stop();
    m_line.setControlLines(false);
    m_line.close();
    m_monitoring = false;
    emit monitoringChanged(false);
    emit statusChanged(QStringLiteral("Monitoring stopped."));
}

void LineMonitor::closePort()
{
    // Unlike stop, it leaves m_monitoring as it was and emits nothing. It does drop the pending
    // step and its timer, so no step runs on a closed port.
    m_hangUp.cancel();
    m_ncid.stop();
    m_replyTimer->stop();
    m_afterWait = nullptr;
    m_line.close();
}

void LineMonitor::start()
{
    // m_starting blocks startStopMonitoring until finishStart clears it.
    m_starting = true;
    emit startingChanged(true);
    m_tracker.setBlocking(m_blockList, blockAction());
    // A stored command is the only one tried; otherwise the known list is tried.
    m_commands = m_initCallerID.isEmpty() ? kCallerIdCommands : QStringList{m_initCallerID};
    QString error;
    // The port may already be open: after switchPort, after resume, or after a start whose
    // caller-ID command got no answer.
    if (!m_line.isOpen() && !openLine(&error)) {
        emit message(error, MessageKind::Critical);
        finishStart();
        return;
    }
    emit statusChanged(QStringLiteral("Resetting the modem on port %1...").arg(portName()));
    m_line.setControlLines(true);
    clearReplies();
    send("\rATZ\r");
    waitForReply([this] { afterReset(); });
}

void LineMonitor::afterReset()
{
    // Neither an ERROR nor silence within the timeout counts as an answer. The port is closed
    // again and monitoring stays off.
    if (!m_ok) {
        // The box carries the advice whole; the status line, too narrow for it, says what happened.
        emit message(
            QStringLiteral("Port %1 not responding\n\nThe modem on port %2 did not answer ATZ. Check "
                           "that it is switched on and plugged in, and that port %1 is its port "
                           "(Setup), then press Start again.")
                .arg(m_port)
                .arg(portName()),
            MessageKind::Plain);
        emit statusChanged(QStringLiteral("The modem on port %1 did not answer ATZ.").arg(portName()));
        m_line.setControlLines(false);
        m_line.close();
        finishStart();
        return;
    }
    clearReplies();
    // Replies were just cleared, so this first wait lasts the full timeout unless a late reply
    // arrives. Only after it does the stored command go out.
    if (!m_initCallerID.isEmpty()) {
        // The stored command goes out after the same pause as the first listed one; flags are kept.
        waitForReply([this] {
            send(m_initCallerID.toLatin1() + '\r');
            waitForReply([this] { conclude(m_initCallerID); });
        });
        return;
    }
    tryCommand(0);
}

void LineMonitor::tryCommand(int index)
{
    // The first wait lasts the full timeout when coming from afterReset, where replies were just
    // cleared. It ends after one event-loop turn when coming from afterCommand, where an ERROR is
    // still held. Replies are cleared only after this wait, so anything that arrived during it is
    // discarded.
    waitForReply([this, index] {
        clearReplies();
        send(m_commands.at(index).toLatin1() + '\r');
        waitForReply([this, index] { afterCommand(index); });
    });
}

void LineMonitor::afterCommand(int index)
{
    // !m_error covers both OK and silence; conclude tells the two apart.
    if (!m_error) {
        conclude(m_commands.at(index));
        return;
    }
    // m_error is still set, so this wait ends after one turn of the event loop. For example, when
    // all five known commands are refused, conclude gets AT*ID1 with m_error set and reports the
    // refusal.
    waitForReply([this, index] {
        if (index + 1 < m_commands.size())
            tryCommand(index + 1);
        else
            conclude(m_commands.at(index));
    });
}

void LineMonitor::conclude(const QString& command)
{
    // Three outcomes. ERROR closes the port and leaves monitoring off. OK starts monitoring.
    // Silence leaves the port open but not monitoring, which isPortOpen shows.
    if (m_error) {
        emit message(QStringLiteral("Port %1: Modem not Caller ID enabled\n\nThe modem refused every command "
                                    "that turns caller ID on. Choose your modem in Setup, which knows its "
                                    "command, then press Start again.")
                         .arg(m_port),
                     MessageKind::Plain);
        emit statusChanged(
            QStringLiteral("The modem on port %1 refused to report caller ID.").arg(portName()));
        m_line.close();
    } else if (m_ok) {
        m_monitoring = true;
        emit monitoringChanged(true);
        emit statusChanged(
            QStringLiteral("Monitoring port %1 (caller ID on with %2).").arg(portName(), command));
    } else {
        emit statusChanged(QStringLiteral("The modem on port %1 did not answer %2, so caller ID may be off. "
                                          "Press Start to try again, or choose its command in Setup.")
                               .arg(portName(), command));
    }
    finishStart();
}

void LineMonitor::finishStart()
{
    m_starting = false;
    emit startingChanged(false);
}

void LineMonitor::waitForReply(std::function<void()> then)
{
    // Only one step can wait at a time: a new call replaces any step still pending.
    m_afterWait = std::move(then);
    if (m_ok || m_error) {
        // A reply already in hand ends the wait after one turn of the event loop, as any reply would.
        QTimer::singleShot(0, this, &LineMonitor::endWait);
        return;
    }
    m_replyTimer->start(kReplyTimeoutMs);
}

void LineMonitor::endWait()
{
    m_replyTimer->stop();
    // The step is taken out before it runs, so it can start the next wait without being
    // overwritten. A second endWait from both the timer and a reply then runs nothing.
    if (auto next = std::exchange(m_afterWait, nullptr))
        next();
}

void LineMonitor::send(const QByteArray& command)
{
    m_line.send(command);
}

void LineMonitor::lineLost(const QString& reason)
{
    m_replyTimer->stop();
    m_afterWait = nullptr;
    m_hangUp.cancel();
    // Losing the line while idle says nothing and sets no watch for its return.
    const bool wasActive = m_monitoring || m_starting;
    if (m_monitoring) {
        m_monitoring = false;
        emit monitoringChanged(false);
    }
    if (m_starting)
        finishStart();
    if (!wasActive)
        return;
    emit statusChanged(reason
                       + QStringLiteral(" Monitoring stopped; it resumes by itself when the modem is back."));
    m_line.watchForReturn(); // a Stop, a port switch or the end closes the line, which ends the watch
}

void LineMonitor::resume()
{
    QString error;
    if (!openLine(&error)) {
        // udev may not have given the node its group yet, or a prober holds it for a moment.
        emit statusChanged(error.section(QLatin1Char('\n'), 0, 0)
                           + QStringLiteral(" The modem is back; trying again."));
        m_line.watchForReturn();
        return;
    }
    emit statusChanged(QStringLiteral("The modem on port %1 is back: monitoring resumes.").arg(portName()));
    // start runs the whole reset and caller-ID sequence again, on the port just opened.
    start();
}
