#pragma once

#include "ModemHangUp.h"
#include "NcidServer.h"
#include "PhoneNumbers.h"

#include <QString>
#include <QStringList>

class PortTable;
class QSettings;

// The options of the "Properties" section: the one place that knows their keys, defaults and formats. A
// hand-edited value that does not convert falls back to the key's default.
struct MonitorSettings {
    int commPort = 1;
    bool useNameList = false;
    QString initCallerID;
    bool startMonitoring = false;
    QString speechEngine = QStringLiteral("flite");
    // "Source": "modem", or an NCID server as "ncid://host:port" (the port 3333 unless given).
    QString ncidHost;
    quint16 ncidPort = 3333;
    // The country whose numbering the line uses (ISO 3166, two letters), and whether numbers are shown
    // formatted for it ("FormatNumbers").
    QString region = PhoneNumbers::defaultRegion();
    bool formatNumbers = true;
    // Why hand-edited values were not taken (Source: the modem is watched instead; Region: the locale's
    // is used), as one message; empty when they were.
    QString settingsProblem;
    // Nimbrel's own NCID server: off unless "ServeNCID" is True; on the loopback interface unless
    // "ServeNCIDAddress" names another; clients only from "ServeNCIDAllow" (a comma-separated list), at
    // most "ServeNCIDMaxClients" of them.
    // The block list: the phone list's callers let through unless "AllowPhoneList" is False; what a
    // blocked call gets ("BlockAction": HangUp, Silence or LogOnly; empty for each source's own), and
    // the modem's commands that take the line and put it back ("HangUpCommands", two, comma-separated).
    bool allowPhoneList = true;
    // How a call is shown ("CallNotice"): the pop-up, the desktop's notification, or both; Default leaves
    // it to the desktop (both under X11, the notification under Wayland, where no window may stay on top).
    enum class CallNotice { Default, Popup, Notification, Both };
    CallNotice callNotice = CallNotice::Default;
    BlockAction blockAction = BlockAction::None;
    QStringList hangUpCommands = ModemHangUp::kDefaultCommands;
    bool serveNcid = false;
    int serveNcidMaxClients = NcidServer::kDefaultMaxClients;
    quint16 serveNcidPort = 3333;
    QString serveNcidAddress = QStringLiteral("127.0.0.1");
    QStringList serveNcidAllow;

    static MonitorSettings load(const QSettings& settings, const PortTable& ports);
    // Reads a source as Setup takes it: empty or "modem", or an NCID server as "ncid://host:port",
    // "host:port" or "host". False for anything else.
    static bool readSource(const QString& text, QString* ncidHost, quint16* ncidPort);
    // The "Source" setting for a host: "modem" for none.
    static QString sourceText(const QString& ncidHost, quint16 ncidPort);
    // What the end of a run stores when the main window is in its normal state.
    void saveOptions(QSettings& settings) const;
    // What Setup's OK stores: "CommPort", "UseNameList", "InitCallerID", "Source", "Region", and the device a
    // lent port number stands for under "Ports". All or nothing: false with *error, and the file as it was,
    // when it cannot be written.
    bool saveSetup(QSettings& settings, const QString& lentDevice, QString* error) const;
};
