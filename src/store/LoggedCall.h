#pragma once

#include <QDateTime>
#include <QString>

// One call as stored in PhoneCalls and shown in the grid.
struct LoggedCall {
    QDateTime dateTime;
    QString number;
    QString name;
};
