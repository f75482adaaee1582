/*
 * Wraps a QSerialPort that talks to a modem at 9600 baud with 8 data bits, no parity and one stop
 * bit. Incoming bytes are emitted as received(), the device's disappearance as lost(), and its
 * later return as returned(). A presence timer checks the device path every 500 ms while the port
 * is open, and after watchForReturn until the path exists again. Every loss, whether from a driver
 * error or from the timer, goes through reportLoss, which closes the port once from a queued call.
 * While that close is pending, isOpen reports false and send drops bytes. A failed open becomes
 * text for the user that names a remedy.
 */
#include "SerialLine.h"

#include "Clock.h"
#include "PortHolder.h"

#include <QFile>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kPresenceCheckMs = 500;

QString busyText(const QString& devicePath)
{
    // An empty name from portHolder means no holder was found, so the generic guess is used
    // instead.
    const QString holder = portHolder(devicePath);
    const QString who = holder.isEmpty()
                            ? QStringLiteral("another program holds it, most likely ModemManager, which "
                                             "probes every new modem")
                            : holder + QStringLiteral(" holds it");
    return QStringLiteral("The port is busy: %1.\nClose that program, or if it is ModemManager, wait a few "
                          "seconds or stop it (sudo systemctl stop ModemManager; Nimbrel's udev rule, "
                          "described in its help, keeps it away for good). Then press Start again.")
        .arg(who);
}

// What a path that the serial driver refused is, when it is no serial port at all; empty otherwise.
QString notSerialKind(const QString& devicePath)
{
    const QByteArray path = QFile::encodeName(devicePath);
    struct stat info = {};
    // stat follows links, so a link is judged by what it points to; when stat fails, the text
    // falls back to one based on the error.
    if (::stat(path.constData(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("a folder");
    if (S_ISREG(info.st_mode))
        return QStringLiteral("a plain file");
    if (!S_ISCHR(info.st_mode))
        return QStringLiteral("not a device");
    // The device is opened non-blocking and without becoming the controlling terminal, so the
    // check cannot hang or take over the terminal; if it cannot be opened, nothing is concluded.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    const bool terminal = ::isatty(fd);
    ::close(fd);
    // A character device that isatty accepts is taken for a serial port, so no kind is returned.
    return terminal ? QString() : QStringLiteral("a device that is not a serial port");
}

QString openFailureText(QSerialPort::SerialPortError error, const QString& systemReason,
                        const QString& devicePath)
{
    // The kind of path is checked only when the device was found; a missing path goes straight to
    // "No such device".
    if (error != QSerialPort::DeviceNotFoundError) {
        if (const QString kind = notSerialKind(devicePath); !kind.isEmpty())
            return QStringLiteral("%1 is not a serial device: it is %2.\nChoose the modem's port in Setup, "
                                  "or correct the port's device under [Ports] in the settings.")
                .arg(devicePath, kind);
    }
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("No such device.\nPlug the modem in, or choose its port in Setup.");
    case QSerialPort::PermissionError:
        // A PermissionError whose system text mentions a lock or busy is reported as a port held
        // by another program; any other PermissionError is reported as missing group membership.
        if (systemReason.contains(QLatin1String("lock"), Qt::CaseInsensitive)
            || systemReason.contains(QLatin1String("busy"), Qt::CaseInsensitive))
            return busyText(devicePath);
        return QStringLiteral("Permission denied.\n"
                              "Add your user to the dialout group (sudo adduser $USER dialout), then log in "
                              "again.");
    default:
        return systemReason + QStringLiteral(".\nCheck the modem and its cable, then press Start again.");
    }
}

} // namespace

SerialLine::SerialLine(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_presenceWatch(clock.createTimer())
{
    connect(&m_port, &QSerialPort::readyRead, this, [this] {
        // readAll may return nothing; only non-empty reads are emitted.
        const QByteArray bytes = m_port.readAll();
        if (!bytes.isEmpty())
            emit received(bytes);
    });
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLine::handleError);
    connect(m_presenceWatch.get(), &ClockTimer::timeout, this, &SerialLine::checkDevicePresent);
}

SerialLine::~SerialLine() = default;

bool SerialLine::open(const QString& devicePath, QString* error)
{
    // Reopening closes the port first and ends any watch for the device's return, so returned()
    // cannot follow a fresh open.
    close();
    m_awaitingReturn = false;
    m_devicePath = devicePath;
    m_port.setPortName(devicePath);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (error)
            *error = openFailureText(m_port.error(), m_port.errorString(), devicePath);
        // The error is cleared so that it does not linger on the port.
        m_port.clearError();
        return false;
    }
    // What the modem sent before this open (a ring while nobody listened, an old reply) is stale: read
    // now, it would be a call stamped with the wrong time, or taken for the answer to a command.
    m_port.clear(QSerialPort::Input);
    m_lossPending = false;
    // The presence check starts only after the open succeeds.
    m_presenceWatch->start(kPresenceCheckMs);
    return true;
}

void SerialLine::close()
{
    m_presenceWatch->stop();
    m_awaitingReturn = false;
    if (m_port.isOpen())
        m_port.close();
}

bool SerialLine::isOpen() const
{
    // The port counts as closed as soon as a loss is reported, before the queued close runs.
    return m_port.isOpen() && !m_lossPending;
}

void SerialLine::setControlLines(bool on)
{
    if (!m_port.isOpen())
        return;
    m_port.setDataTerminalReady(on);
    m_port.setRequestToSend(on);
    // A port that cannot set these lines reports UnsupportedOperationError; that error is cleared
    // so it does not stay as the port's error.
    if (m_port.error() == QSerialPort::UnsupportedOperationError)
        m_port.clearError();
}

void SerialLine::send(const QByteArray& bytes)
{
    if (isOpen())
        m_port.write(bytes);
}

void SerialLine::handleError(QSerialPort::SerialPortError error)
{
    // A vanished device makes Qt repeat ReadError in a tight loop and close() from inside this handler
    // re-enters it, so the port is closed once, from a queued call.
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
        reportLoss();
}

void SerialLine::watchForReturn()
{
    // The timer runs even while the port is closed; checkDevicePresent then only waits for the
    // path to reappear.
    m_awaitingReturn = true;
    m_presenceWatch->start(kPresenceCheckMs);
}

void SerialLine::checkDevicePresent()
{
    // m_devicePath is the path given to the last open.
    const bool present = QFile::exists(m_devicePath);
    if (m_port.isOpen() && !present)
        reportLoss();
    // Both branches can run in the same tick: a loss when the port is open and the path is gone,
    // and returned() when a return is awaited and the path is there.
    if (m_awaitingReturn && present) {
        m_awaitingReturn = false;
        m_presenceWatch->stop();
        emit returned();
    }
}

void SerialLine::reportLoss()
{
    // This guard makes a burst of repeated errors produce a single lost().
    if (m_lossPending || !m_port.isOpen())
        return;
    m_lossPending = true;
    m_presenceWatch->stop();
    // The zero-delay single shot runs after the current signal handler has returned, outside
    // errorOccurred.
    QTimer::singleShot(0, this, [this] {
        m_port.close();
        m_lossPending = false;
        emit lost(QStringLiteral("The modem on %1 is gone (unplugged or switched off).").arg(m_devicePath));
    });
}
