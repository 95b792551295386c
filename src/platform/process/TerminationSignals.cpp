/*
 * Carries a signal out of its handler through a socket pair: the handler writes one byte, the
 * notifier on the other end runs Drain from the event loop, and Drain emits Received.
 */
#include "platform/process/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is read on the event loop, [1] written by the signal handler.
int signalPipe[2] = {-1, -1};

constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

void NoteSignal(int)
{
    // A failing write sets errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    // Nothing can be done about a full pipe here: a quit is pending anyway.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return;
    }
    ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, so that the handler finds both ends open.
    for (int number : HandledSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Default handling returns before the descriptors close, so a later signal writes to no closed
    // or reused one.
    for (int number : HandledSignals)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::Drain()
{
    char bytes[16];
    bool received = false;
    // Reads until the non-blocking socket is empty; signals that piled up give one Received.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0)
        received = true;
    if (received)
        emit Received();
}
