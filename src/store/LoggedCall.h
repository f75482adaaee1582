#pragma once

#include "CallRules.h"

#include <QDateTime>
#include <QString>

// What the block list had done with a call: nothing, hung up on it, silenced it (logged only, nothing shown
// or said), or only marked it. The names are the values of the BlockAction setting and of PhoneCalls'
// blocked field.
enum class BlockAction { None, HangUp, Silence, LogOnly };
QString blockActionName(BlockAction action);
// None for an empty or unknown name.
BlockAction blockActionNamed(const QString& name);

// One call as stored in PhoneCalls and shown in the grid.
struct LoggedCall {
    QDateTime dateTime;
    QString number;
    QString name;
    // How the number is shown, and where it belongs, when known (CallStore::described); never stored.
    QString shownNumber = {};
    QString place = {};
    BlockAction blocked = BlockAction::None;

    // A blocked call that is neither shown nor said.
    bool silenced() const { return blocked == BlockAction::HangUp || blocked == BlockAction::Silence; }

    QString numberAsShown() const { return shownNumber.isEmpty() ? number : shownNumber; }
    // Where the number of a caller the phone list does not name belongs; a known caller needs no more.
    QString placeIfUnknown() const { return name == CallRules::kUnknownCaller ? place : QString(); }
};
