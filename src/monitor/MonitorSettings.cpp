/*
 * Turns the Properties section into a MonitorSettings, reading each hand-edited value loosely and
 * keeping the default when it does not convert. For Source, Region, CallNotice, BlockAction and
 * HangUpCommands it also adds a paragraph to settingsProblem saying what was ignored. saveOptions
 * and saveSetup write values back in the spellings load reads, and saveSetup undoes its writes in
 * the QSettings object when sync reports an error. readSource and sourceText convert between the
 * Source text and an NCID host and port, where an empty host stands for the modem.
 */
#include "MonitorSettings.h"

#include "NcidClient.h"
#include "PortTable.h"

#include <QSettings>
#include <QUrl>

namespace
{

// Accepts True or False in any case, then any integer, non-zero being true; anything else, empty
// included, gives fallback, so "2" is true and "yes" is the fallback.
bool toBoolean(const QVariant& value, bool fallback)
{
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? number != 0 : fallback;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Each problem a paragraph of the one message.
void addProblem(QString& problems, const QString& problem)
{
    // The blank line goes only between paragraphs, never before the first.
    problems += (problems.isEmpty() ? QString() : QStringLiteral("\n\n")) + problem;
}

} // namespace

MonitorSettings MonitorSettings::load(const QSettings& settings, const PortTable& ports)
{
    MonitorSettings result;
    const int present = ports.firstPresentPort();
    // A port the table finds present is preferred to kFirstPort when CommPort is missing, not a
    // number or outside kFirstPort..kLastPort.
    result.commPort = present ? present : PortTable::kFirstPort;
    bool isNumber = false;
    const int port =
        settings.value(QStringLiteral("Properties/CommPort")).toString().trimmed().toInt(&isNumber);
    if (isNumber && port >= PortTable::kFirstPort && port <= PortTable::kLastPort)
        result.commPort = port;
    result.useNameList = toBoolean(settings.value(QStringLiteral("Properties/UseNameList")), false);
    result.initCallerID = settings.value(QStringLiteral("Properties/InitCallerID")).toString();
    result.startMonitoring = toBoolean(settings.value(QStringLiteral("Properties/StartMonitoring")), false);
    const QString source = settings.value(QStringLiteral("Properties/Source")).toString();
    // On false, readSource has already cleared the host and set port 3333, so the modem is
    // watched; settingsProblem is still empty here, so it is assigned rather than added to.
    if (!readSource(source, &result.ncidHost, &result.ncidPort))
        result.settingsProblem =
            QStringLiteral("\"Source=%1\" in the settings file is neither \"modem\" nor an NCID server "
                           "(such as ncid://192.168.1.5:3333), so Nimbrel watches the modem; set Calls from "
                           "in Setup.")
                .arg(source.trimmed());
    // Upper-cased so "gb" is taken; an empty Region keeps the default without a problem.
    const QString region = settings.value(QStringLiteral("Properties/Region")).toString().trimmed().toUpper();
    if (PhoneNumbers::isRegion(region))
        result.region = region;
    else if (!region.isEmpty())
        addProblem(result.settingsProblem,
                   QStringLiteral("\"Region=%1\" in the settings file is not a country whose numbers Nimbrel "
                                  "knows (a two-letter code such as US or GB), so numbers are read as in %2; "
                                  "choose the region in Setup.")
                       .arg(region, result.region));
    result.formatNumbers = toBoolean(settings.value(QStringLiteral("Properties/FormatNumbers")), true);
    result.allowPhoneList = toBoolean(settings.value(QStringLiteral("Properties/AllowPhoneList")), true);
    const QString notice = settings.value(QStringLiteral("Properties/CallNotice")).toString().trimmed();
    const QStringList notices = {QStringLiteral("Popup"), QStringLiteral("Notification"),
                                 QStringLiteral("Both")};
    // Position i maps to CallNotice(i + 1) because Default is 0 and Popup, Notification and Both
    // follow in this order.
    for (int i = 0; i < notices.size(); ++i) {
        if (notice.compare(notices[i], Qt::CaseInsensitive) == 0)
            result.callNotice = CallNotice(i + 1);
    }
    if (!notice.isEmpty() && result.callNotice == CallNotice::Default)
        addProblem(result.settingsProblem,
                   QStringLiteral("\"CallNotice=%1\" in the settings file is none of Popup, Notification and "
                                  "Both, so calls are shown as this desktop suits best.")
                       .arg(notice));
    const QString action = settings.value(QStringLiteral("Properties/BlockAction")).toString().trimmed();
    result.blockAction = blockActionNamed(action);
    QStringList hangUp = settings.value(QStringLiteral("Properties/HangUpCommands")).toStringList();
    for (QString& command : hangUp)
        command = command.trimmed();
    // Taken only as exactly two entries, neither empty after trimming; "ATH1, ATH0" arrives as two
    // entries from the INI list and is accepted.
    if (hangUp.size() == 2 && !hangUp.contains(QString()))
        result.hangUpCommands = hangUp;
    // An empty BlockAction stays None without a problem, meaning each source's own action.
    if (!action.isEmpty() && result.blockAction == BlockAction::None)
        addProblem(result.settingsProblem,
                   QStringLiteral("\"BlockAction=%1\" in the settings file is none of HangUp, Silence and "
                                  "LogOnly, so a modem hangs up on blocked calls and an NCID server's are "
                                  "silenced.")
                       .arg(action));
    // Reports only a list that was given but not taken, since an accepted list equals
    // result.hangUpCommands.
    if (!hangUp.isEmpty() && hangUp != result.hangUpCommands)
        addProblem(result.settingsProblem,
                   QStringLiteral("\"HangUpCommands=%1\" in the settings file is not two commands, one that "
                                  "takes the line and one that puts it back (such as ATH1,ATH0), so Nimbrel "
                                  "hangs up with %2.")
                       .arg(hangUp.join(QLatin1Char(',')), result.hangUpCommands.join(QLatin1Char(','))));
    result.serveNcid = toBoolean(settings.value(QStringLiteral("Properties/ServeNCID")), false);
    const int servePort =
        settings.value(QStringLiteral("Properties/ServeNCIDPort")).toString().toInt(&isNumber);
    if (isNumber && servePort >= 0 && servePort < 65536) // 0: any free port
        result.serveNcidPort = quint16(servePort);
    const int maxClients =
        settings.value(QStringLiteral("Properties/ServeNCIDMaxClients")).toString().toInt(&isNumber);
    // Zero, negative or non-numeric values keep NcidServer's default.
    if (isNumber && maxClients > 0)
        result.serveNcidMaxClients = maxClients;
    const QString address =
        settings.value(QStringLiteral("Properties/ServeNCIDAddress")).toString().trimmed();
    if (!address.isEmpty())
        result.serveNcidAddress = address;
    // The INI format reads "a, b" as a list already.
    result.serveNcidAllow = settings.value(QStringLiteral("Properties/ServeNCIDAllow")).toStringList();
    const QString engine = settings.value(QStringLiteral("Properties/SpeechEngine")).toString().trimmed();
    if (!engine.isEmpty())
        result.speechEngine = engine;
    return result;
}

void MonitorSettings::saveOptions(QSettings& settings) const
{
    settings.setValue(QStringLiteral("Properties/UseNameList"), booleanText(useNameList));
    settings.setValue(QStringLiteral("Properties/InitCallerID"), initCallerID);
}

bool MonitorSettings::saveSetup(QSettings& settings, const QString& lentDevice, QString* error) const
{
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("Properties/CommPort"), QString::number(commPort)},
        {QStringLiteral("Properties/UseNameList"), booleanText(useNameList)},
        {QStringLiteral("Properties/InitCallerID"), initCallerID},
        {QStringLiteral("Properties/Source"), sourceText(ncidHost, ncidPort)},
        {QStringLiteral("Properties/Region"), region},
    };
    if (!lentDevice.isEmpty())
        values.append({PortTable::settingsKey(commPort), lentDevice});
    // An invalid QVariant here means the key was absent, which the rollback below turns into a
    // removal.
    QList<std::pair<QString, QVariant>> before;
    for (const auto& [key, value] : values) {
        before.append({key, settings.value(key)});
        settings.setValue(key, value);
    }
    // sync() writes to storage and sets status(), so the outcome is known only after it.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    for (const auto& [key, value] : before) {
        if (value.isValid())
            settings.setValue(key, value);
        else
            settings.remove(key);
    }
    *error =
        QStringLiteral("The settings could not be written to %1.\nCheck that the file and its folder can "
                       "be written, then press OK again; nothing was changed.")
            .arg(settings.fileName());
    return false;
}

bool MonitorSettings::readSource(const QString& text, QString* ncidHost, quint16* ncidPort)
{
    const QString source = text.trimmed();
    // Outputs are reset first, so a false return leaves them meaning the modem on port 3333.
    ncidHost->clear();
    *ncidPort = 3333;
    if (source.isEmpty() || source == QLatin1String("modem"))
        return true;
    const QUrl url(source.contains(QLatin1String("://")) ? source : QStringLiteral("ncid://") + source);
    if (!url.isValid() || url.scheme() != QLatin1String("ncid") || url.host().isEmpty()
        || !url.path().isEmpty() || url.port(*ncidPort) < 1)
        return false;
    *ncidHost = url.host();
    *ncidPort = quint16(url.port(*ncidPort));
    return true;
}

QString MonitorSettings::sourceText(const QString& ncidHost, quint16 ncidPort)
{
    // An empty host is the modem, mirroring readSource, which reads "modem" back as an empty host.
    if (ncidHost.isEmpty())
        return QStringLiteral("modem");
    return QStringLiteral("ncid://") + NcidClient::serverName(ncidHost, ncidPort);
}
