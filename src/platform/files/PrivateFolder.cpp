#include "platform/files/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::unique_ptr<PrivateFolder> Refuse(QString* problem, const QString& reason)
{
    if (problem)
        *problem = reason;
    return nullptr;
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor unless it is handed on.
class OpenDescriptor {
public:
    explicit OpenDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~OpenDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenDescriptor(const OpenDescriptor&) = delete;
    OpenDescriptor& operator=(const OpenDescriptor&) = delete;
    int Get() const { return m_descriptor; }
    int Release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

} // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Open(const QString& path, QString* problem)
{
    if (!QDir::isAbsolutePath(path))
        return Refuse(problem, QStringLiteral("it is not an absolute path"));
    const QByteArray name = QFile::encodeName(path);
    // mkdir never follows a symbolic link that stands at path: it fails with EEXIST, and
    // the open below refuses the link.
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return Refuse(problem, SystemReason(errno));
    // O_PATH: a folder of any mode opens, so that its mode is what is told.
    OpenDescriptor folder(::open(name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) {
        const int error = errno;
        struct stat status {};
        // What stands there, for the reason; the descriptor alone is trusted from here on.
        if (::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode))
            return Refuse(problem, QStringLiteral("it is a symbolic link"));
        if (error == ENOTDIR)
            return Refuse(problem, QStringLiteral("it is not a folder"));
        return Refuse(problem, SystemReason(error));
    }
    struct stat status {};
    if (::fstat(folder.Get(), &status) != 0)
        return Refuse(problem, SystemReason(errno));
    if (!S_ISDIR(status.st_mode))
        return Refuse(problem, QStringLiteral("it is not a folder"));
    if (status.st_uid != ::geteuid())
        return Refuse(problem, QStringLiteral("it belongs to user %1").arg(status.st_uid));
    const mode_t mode = status.st_mode & 07777;
    if (mode != S_IRWXU)
        return Refuse(problem, QStringLiteral("its mode is %1, not 0700").arg(mode, 4, 8, QLatin1Char('0')));
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(folder.Release()));
}

PrivateFolder::~PrivateFolder()
{
    ::close(m_descriptor);
}

QString PrivateFolder::Entry(const QString& name) const
{
    return QStringLiteral("/proc/self/fd/%1/%2").arg(m_descriptor).arg(name);
}
