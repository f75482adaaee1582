/*
 * Turns SIGTERM and SIGINT into a Qt signal through a socket pair: the handler writes one byte to
 * one end, a notifier on the other end wakes the event loop, reads the byte and emits
 * terminationRequested. That signal exits the event loop with status 0 until endWith() swaps the
 * exit for the caller's function.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int g_signalSockets[2] = {-1, -1};

void onSignal(int)
{
    // A signal handler may call only a few functions and write() is one of them, so the handler
    // does no more than this.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    m_endAtOnce =
        connect(this, &TerminationSignals::terminationRequested, this, [] { QCoreApplication::exit(0); });
    // Without the socket pair no handler is installed and both signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_signalSockets[1], &byte, 1);
        emit terminationRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void TerminationSignals::endWith(QObject* context, const std::function<void()>& end)
{
    // The immediate exit is disconnected, so from now on only end runs.
    disconnect(m_endAtOnce);
    connect(this, &TerminationSignals::terminationRequested, context, end);
}

TerminationSignals::~TerminationSignals()
{
    // Default actions are restored before the sockets close, so a late signal never writes to a
    // closed descriptor.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    delete m_notifier;
    for (int& socket : g_signalSockets) {
        if (socket >= 0)
            ::close(socket);
        socket = -1;
    }
}
