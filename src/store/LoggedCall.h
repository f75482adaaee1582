#pragma once

#include "CallRules.h"

#include <QDateTime>
#include <QString>

// One call as stored in PhoneCalls and shown in the grid.
struct LoggedCall {
    QDateTime dateTime;
    QString number;
    QString name;
    // How the number is shown, and where it belongs, when known (CallStore::described); never stored.
    QString shownNumber = {};
    QString place = {};

    QString numberAsShown() const { return shownNumber.isEmpty() ? number : shownNumber; }
    // Where the number of a caller the phone list does not name belongs; a known caller needs no more.
    QString placeIfUnknown() const { return name == CallRules::kUnknownCaller ? place : QString(); }
};
