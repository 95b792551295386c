#include "platform/files/AdvisoryLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr unsigned long kRetryMs = 5;

} // namespace

AdvisoryLock::AdvisoryLock(int folder, const QString& name) : m_folder(folder), m_name(name) {}

AdvisoryLock::~AdvisoryLock()
{
    // Closing the only descriptor of the open file drops the lock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

AdvisoryLock::Outcome AdvisoryLock::TryLock()
{
    if (m_locked)
        return Outcome::Taken;
    if (m_descriptor < 0) {
        // Non-blocking: something other than a file at the name (a FIFO) must not hold
        // the open up. Nothing is written, but an exclusive lock on a network file system
        // needs a file open for writing.
        m_descriptor = ::openat(m_folder, QFile::encodeName(m_name).constData(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (m_descriptor < 0) {
            m_problem = QString::fromLocal8Bit(std::strerror(errno));
            return Outcome::Failed;
        }
    }
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0) {
        m_locked = true;
        return Outcome::Taken;
    }
    if (errno == EWOULDBLOCK || errno == EINTR)
        return Outcome::Held;
    m_problem = QString::fromLocal8Bit(std::strerror(errno));
    return Outcome::Failed;
}

AdvisoryLock::Outcome AdvisoryLock::Lock(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Outcome outcome = TryLock();
        if (outcome != Outcome::Held || waited.elapsed() >= timeoutMs)
            return outcome;
        QThread::msleep(kRetryMs);
    }
}
