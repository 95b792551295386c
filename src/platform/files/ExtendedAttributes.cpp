#include "platform/files/ExtendedAttributes.h"

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace ExtendedAttributes {

namespace {

constexpr char AccessList[] = "system.posix_acl_access";

// What call fills a buffer with (a list of names, or a value): its size asked for first, and
// asked again where it grew in between. False, with errno, where it cannot be read.
template <typename Call>
bool Read(const Call& call, QByteArray& bytes)
{
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(size);
        // Asked with no room (an attribute that was empty), the call tells the size it needs.
        const ssize_t got = call(bytes.data(), size_t(bytes.size()));
        if (got >= 0 && got <= bytes.size()) {
            bytes.truncate(got);
            return true;
        }
        if (got < 0 && errno != ERANGE)
            return false;
    }
    errno = ERANGE;
    return false;
}

QString Lost(const char* name)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (std::strcmp(name, AccessList) == 0)
        return QStringLiteral("its ACL, %1 (%2)").arg(QLatin1String(AccessList), reason);
    return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(name), reason);
}

} // namespace

QString Copy(const QByteArray& path, int descriptor)
{
    QByteArray names;
    if (!Read([&](char* buffer, size_t size) { return ::llistxattr(path.constData(), buffer, size); }, names)) {
        // Nothing to keep: a file system without extended attributes, or a file gone since.
        if (errno == ENOTSUP || errno == ENOENT)
            return {};
        return QStringLiteral("all of them, as they could not be read (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    QStringList lost;
    const char* const end = names.constData() + names.size();
    bool hadAccessList = false;
    for (const char* name = names.constData(); name < end; name += std::strlen(name) + 1) {
        hadAccessList = hadAccessList || std::strcmp(name, AccessList) == 0;
        QByteArray value;
        if (!Read([&](char* buffer, size_t size) { return ::lgetxattr(path.constData(), name, buffer, size); },
                  value)) {
            // One removed since the list was read is not missed.
            if (errno != ENODATA)
                lost.append(Lost(name));
            continue;
        }
        // One the new file has already (a security label its folder gave it) is not set
        // again, which the user may not be allowed to do.
        QByteArray has;
        if (Read([&](char* buffer, size_t size) { return ::fgetxattr(descriptor, name, buffer, size); }, has)
            && has == value)
            continue;
        if (::fsetxattr(descriptor, name, value.constData(), size_t(value.size()), 0) != 0)
            lost.append(Lost(name));
    }
    // The new file took the default ACL of its folder as its own: a file that had no ACL
    // gives no one more than its mode did, which the new file keeps.
    if (!hadAccessList && ::fremovexattr(descriptor, AccessList) != 0 && errno != ENODATA
        && errno != ENOTSUP)
        lost.append(QStringLiteral("its having no ACL, as the one its folder gives could not be removed (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
    return lost.join(QStringLiteral(", "));
}

void KeepAccessList(const QByteArray& path, int descriptor)
{
    QByteArray list;
    if (Read([&](char* buffer, size_t size) { return ::lgetxattr(path.constData(), AccessList, buffer, size); },
             list)
        && ::fsetxattr(descriptor, AccessList, list.constData(), size_t(list.size()), 0) == 0)
        return;
    ::fremovexattr(descriptor, AccessList);
}

} // namespace ExtendedAttributes
