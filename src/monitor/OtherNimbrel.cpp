#include "OtherNimbrel.h"

#include "CallerIdService.h"
#include "NcidServer.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSysInfo>
#include <QTimer>

namespace
{
const QString kWindowed = QStringLiteral("windowed");
const QString kHeadless = QStringLiteral("headless");

QString served(const QString& headlessAnswer)
{
    // Section 1 is the address, empty for a bare "headless" answer.
    const QString address = headlessAnswer.section(QLatin1Char(' '), 1, 1);
    if (address.isEmpty())
        return QStringLiteral(
            "It serves no other screens: ServeNCID=True in the settings would let them take "
            "its calls.");
    if (address.startsWith(QLatin1String("ncid://localhost:")))
        return QStringLiteral(
                   "Other users of this computer can take its calls: Calls from %1 in their Setup; "
                   "ServeNCIDAddress=0.0.0.0 and ServeNCIDAllow in the settings serve the network.")
            .arg(address);
    return QStringLiteral("Other screens can take its calls: Calls from %1 in their Setup.").arg(address);
}

} // namespace

QString OtherNimbrel::windowedAnswer()
{
    return kWindowed;
}

QString OtherNimbrel::headlessAnswer(const CallerIdService* loaded)
{
    // Without a loaded service, or with no NCID server running, the answer is the bare word.
    const NcidServer* server = loaded ? loaded->ncidServer() : nullptr;
    if (!server)
        return kHeadless;
    const QString address = loaded->options().serveNcidAddress;
    const QHostAddress listening(address);
    QString host = address;
    if (listening.isLoopback() || address == QLatin1String("localhost"))
        host = QStringLiteral("localhost");
    else if (listening == QHostAddress::AnyIPv4 || listening == QHostAddress::AnyIPv6)
        host = QSysInfo::machineHostName();
    return QStringLiteral("%1 ncid://%2:%3").arg(kHeadless, host).arg(server->port());
}

QString OtherNimbrel::refusal(const QString& answer, bool headlessStart)
{
    // Section 0 matches both the bare and the address-carrying headless answer.
    if (answer.section(QLatin1Char(' '), 0, 0) == kHeadless) {
        if (headlessStart)
            return QStringLiteral("Nimbrel is already running without windows for this user. %1")
                .arg(served(answer));
        return QStringLiteral("Nimbrel is already running without windows (nimbrel-headless) for this user, "
                              "and it watches the line. To use Nimbrel's windows here, stop it first:\n\n"
                              "    systemctl --user stop nimbrel-headless\n\n"
                              "(or Ctrl+C where it was started), then start Nimbrel again.\n\n%1")
            .arg(served(answer));
    }
    // Any other answer is taken as a windowed Nimbrel; for a windowed start the empty text makes
    // claim end the loop with status 0.
    if (!headlessStart)
        return QString();
    return QStringLiteral("Nimbrel is already running with its windows for this user, and only one Nimbrel "
                          "watches the line. Exit it (Exit in its window), then start nimbrel-headless "
                          "again.");
}

QString OtherNimbrel::headlessStarted(const QString& answer)
{
    return QStringLiteral("Nimbrel " NIMBREL_VERSION " is running without windows. %1").arg(served(answer));
}

bool OtherNimbrel::claim(SingleInstance& instance, bool headlessStart,
                         const std::function<void(const QString&)>& refuse)
{
    if (instance.claim()) {
        // A headless start has loaded no service yet, so it first publishes the bare word.
        instance.setAnswer(headlessStart ? headlessAnswer(nullptr) : windowedAnswer());
        return true;
    }
    // The lambda holds the instance by reference and refuse by copy, so the instance must outlive
    // the reply.
    QObject::connect(&instance, &SingleInstance::done, &instance,
                     [&instance, headlessStart, refuse](bool delivered, const QString& answer) {
                         const QString text =
                             delivered
                                 ? refusal(answer, headlessStart)
                                 : QStringLiteral("Nimbrel is already running, but did not answer at %1 "
                                                  "within %2 s. If no Nimbrel can be found, end the stuck "
                                                  "one (pkill nimbrel) and start again.")
                                       .arg(instance.socketPath())
                                       .arg(SingleInstance::kAnswerWaitMs / 1000);
                         // Empty text means the running windowed Nimbrel comes forward instead, so
                         // this start ends with status 0.
                         if (text.isEmpty())
                             QCoreApplication::exit(0);
                         else
                             refuse(text);
                     });
    // Queued: the answer can come at once, and exit() only ends a loop that already runs.
    QTimer::singleShot(0, &instance, [&instance, headlessStart] { instance.askRunning(!headlessStart); });
    return false;
}
