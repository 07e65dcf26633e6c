/*
 * Carries POSIX signals into the event loop. The constructor makes a socket pair, installs
 * onSignal for each number it is given and watches the other end with a QSocketNotifier. The
 * handler writes the signal number as one byte, and readPipe() turns each byte back into
 * received(). The pair is a file-level global because the handler cannot reach an object.
 */
#include "signalwatcher.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

namespace {
int pipeEnds[2] = {-1, -1};

void onSignal(int signalNumber)
{
    // errno is restored because write() inside the handler could change it under the code the
    // signal interrupted.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = savedErrno;
}
}

SignalWatcher::SignalWatcher(const QList<int> &signalNumbers, QObject *parent)
    : QObject(parent)
    , m_signals(signalNumbers)
{
    Q_ASSERT(pipeEnds[0] < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        qWarning("Cannot watch for termination signals: socketpair failed");
        return;
    }
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK); // a flood of signals must never block the handler
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : m_signals)
        ::sigaction(number, &action, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    // Default handling is restored before the pair is closed, so a late signal never writes into a
    // closed descriptor.
    for (const int number : m_signals)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void SignalWatcher::readPipe()
{
    char byte = 0;
    if (::read(pipeEnds[1], &byte, 1) == 1)
        Q_EMIT received(int(byte));
}
