#pragma once

#include <QObject>

class CallerIdService;

// What the headless program tells while it runs: calls and the state of the line on standard output,
// messages on standard error; under systemd both go to the journal.
class ConsoleReports : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleReports(CallerIdService& core);
};
