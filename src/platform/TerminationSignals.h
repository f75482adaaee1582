#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGINT (logout, kill, Ctrl-C) delivered as a Qt signal on the UI thread, so the program
// can shut down as it does on Exit. Until endWith(), a signal ends the event loop at once with status 0:
// exit(), not quit(), since a message box shown while starting may refuse to close, and nothing is open
// yet that must be closed.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    // From now on a signal runs `end` (in `context`) instead.
    void endWith(QObject* context, const std::function<void()>& end);

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
    QMetaObject::Connection m_endAtOnce;
};
