/*
 * Simulates a modem on a pseudo-terminal. The program opens the slave side's device path and the
 * simulator works the master side. Command bytes are read from the master when it is readable,
 * split at CR and answered according to the profile. Outgoing bytes queue in m_outgoing and flush
 * when the terminal has room. After an accepted ATH1 or ATA, the ring cut-off drops RING lines
 * until a caller-ID line or a long pause. bytesInFlight lets tests tell when both directions are
 * empty.
 */
#include "ModemSimulator.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

ModemSimulator::ModemSimulator(ModemProfile profile, QObject* parent)
    : QObject(parent)
    , m_profile(std::move(profile))
{
}

ModemSimulator::~ModemSimulator()
{
    unplug();
}

bool ModemSimulator::start(QString* error)
{
    // Non-blocking, so a full or empty terminal never stalls the single thread.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        // unplug() closes whatever was opened so far and leaves both descriptors at -1.
        unplug();
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(ptsname(m_master));
    // Holding the slave side open keeps the line raw (no echo, no CR translation) before and between
    // the program's opens, and keeps the master readable while the program has the port closed.
    m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        *error =
            QStringLiteral("cannot open %1: %2").arg(m_devicePath, QString::fromLocal8Bit(strerror(errno)));
        unplug();
        return false;
    }
    termios raw{};
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    // Raw mode on the slave, so bytes pass unchanged in both directions.
    tcsetattr(m_slave, TCSANOW, &raw);
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ModemSimulator::readCommands);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // A terminal with room fires write readiness all the time, so this notifier is enabled only
    // while bytes wait in m_outgoing.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &ModemSimulator::flushOutgoing);
    return true;
}

void ModemSimulator::unplug()
{
    delete m_notifier;
    delete m_writeNotifier;
    m_notifier = m_writeNotifier = nullptr;
    m_outgoing.clear();
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

void ModemSimulator::write(const QByteArray& bytes)
{
    m_outgoing += bytes;
    flushOutgoing();
}

void ModemSimulator::flushOutgoing()
{
    // The program reads on this same thread, so what does not fit into the terminal now waits for room.
    while (m_master >= 0 && !m_outgoing.isEmpty()) {
        // Only what was written is removed from the queue. A failure other than EINTR, such as a
        // full terminal, ends the loop and leaves the rest for the notifier.
        const ssize_t n = ::write(m_master, m_outgoing.constData(), size_t(m_outgoing.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        m_outgoing.remove(0, n);
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(m_master >= 0 && !m_outgoing.isEmpty());
}

void ModemSimulator::sendRaw(const QByteArray& bytes)
{
    write(bytes);
}

void ModemSimulator::sendLine(const QByteArray& line)
{
    // During a cut-off, RING lines are dropped. A line with '=' or ':', such as "NMBR=5", ends the
    // cut-off first, while "OK" and "ERROR" do not.
    if (m_cutOff && line.trimmed().startsWith("RING"))
        return;
    if (line.contains('=') || line.contains(':'))
        m_cutOff = false; // a caller-ID line: the next call
    // "OK" goes out as "OK\r" under crOnly and as "\r\nOK\r\n" otherwise.
    write(m_profile.crOnly ? line + '\r' : "\r\n" + line + "\r\n");
}

void ModemSimulator::timePasses(int ms)
{
    // A pause longer than one ring cycle ends the cut-off call.
    if (ms > kRingCycleMs)
        m_cutOff = false;
}

void ModemSimulator::readCommands()
{
    char chunk[512];
    // One read takes at most 512 bytes, and bytes left behind make the notifier fire again.
    const ssize_t n = ::read(m_master, chunk, sizeof chunk);
    if (n <= 0)
        return;
    const QByteArray bytes(chunk, n);
    if (m_profile.echo && !m_profile.silent)
        write(bytes);
    m_commandBuffer.append(bytes);
    qsizetype end;
    // Commands end at CR, with LF removed and spaces trimmed. "ATZ\r\nAT#CID=1\r" gives "ATZ" and
    // then "AT#CID=1", and bytes after the last CR wait in the buffer for more.
    while ((end = m_commandBuffer.indexOf('\r')) >= 0) {
        const QString command =
            QString::fromLatin1(m_commandBuffer.left(end)).remove(QLatin1Char('\n')).trimmed();
        m_commandBuffer.remove(0, end + 1);
        if (command.isEmpty())
            continue;
        m_commands << command;
        emit commandReceived(command);
        answer(command);
    }
}

void ModemSimulator::answer(const QString& command)
{
    if (m_profile.silent)
        return;
    bool ok = true;
    // The fixed commands match in any case, while acceptedCommands.contains matches exactly as the
    // commands are listed.
    const bool takesLine = command.compare(QLatin1String("ATH1"), Qt::CaseInsensitive) == 0
                           || command.compare(QLatin1String("ATA"), Qt::CaseInsensitive) == 0;
    if (command.compare(QLatin1String("ATZ"), Qt::CaseInsensitive) == 0)
        ok = !m_profile.errorOnReset;
    else if (takesLine || command.compare(QLatin1String("ATH0"), Qt::CaseInsensitive) == 0)
        ok = !m_profile.errorOnHangUp;
    else if (command.compare(QLatin1String("AT"), Qt::CaseInsensitive) != 0)
        ok = m_profile.acceptedCommands.contains(command);
    // Only an accepted ATH1 or ATA starts the cut-off, and it stays set until sendLine or
    // timePasses clears it.
    m_cutOff = m_cutOff || (ok && takesLine);
    sendLine(ok ? "OK" : "ERROR");
}

int ModemSimulator::bytesInFlight() const
{
    int towardsModem = 0;
    int towardsProgram = 0;
    if (m_master >= 0)
        ioctl(m_master, FIONREAD, &towardsModem);
    if (m_slave >= 0)
        ioctl(m_slave, FIONREAD, &towardsProgram);
    // FIONREAD on the master counts bytes the program sent but the simulator has not read. On the
    // slave it counts bytes waiting for the program. The bytes still queued here are added to
    // both.
    return towardsModem + towardsProgram + int(m_outgoing.size());
}
