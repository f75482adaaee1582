#pragma once

#include "ModemDetection.h"
#include "ModemList.h"

#include <QString>

#include <optional>

class PortTable;

// What Setup's OK hands over: a plain value, applied all or nothing.
struct SetupChoice {
    // The chosen modem line with its port (asked of the user when the line had none); nothing when no
    // line was chosen, so port and command stay.
    std::optional<ModemList::Choice> modem;
    // The device that a lent port number stands for, stored under "Ports"; empty for the port's own.
    QString lentDevice;
    // Where calls come from: empty or "modem", or an NCID server as "ncid://host:port".
    QString source;
    // The country whose numbering the line uses (ISO 3166, two letters).
    QString region;
    bool useNameList = false;
    bool startAtLogin = false;
};

// The running program as Setup sees it: what it shows when it opens, the two check boxes that take effect
// at once, and OK.
class SetupTarget
{
public:
    virtual ~SetupTarget() = default;
    // The modem is the port and command in use, never nothing.
    virtual SetupChoice currentSetup() const = 0;
    virtual const PortTable& ports() const = 0;
    virtual DetectedModems detectModems() const = 0;
    virtual QString autostartEntry() const = 0;
    // The port last chosen by hand, kept for the rest of the run; 0 before any.
    virtual int manualPort() const = 0;
    virtual void setManualPort(int port) = 0;
    virtual void setUseNameList(bool on) = 0;
    virtual bool setStartAtLogin(bool on, QString* error) = 0;
    // False with *error, and nothing changed, when the port cannot be switched or the settings written.
    virtual bool applySetup(const SetupChoice& choice, QString* error) = 0;
};
