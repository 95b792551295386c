#include "platform/PreferencesDomain.h"

#include "platform/AdvisoryLock.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListMerge.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Report(const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

bool Taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Where a damaged file goes: ".bad" beside it, or, when an earlier damaged file is kept
// there already, a name with the time of the move, so no kept copy is ever replaced.
QString FreeBadPath(const QString& path)
{
    const QString first = path + QStringLiteral(".bad");
    if (!Taken(first))
        return first;
    const QString stamped =
        first + QDateTime::currentDateTimeUtc().toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    QString candidate = stamped;
    for (int n = 2; Taken(candidate); ++n)
        candidate = stamped + QStringLiteral("-%1").arg(n);
    return candidate;
}

// Keeps the damaged file at target aside under a free ".bad" name, as a second name of the
// same file where the file system allows one, so the settings path never stands empty
// while the new file is put in place; where it does not, by moving it there. Where it
// went; empty, with the reason in error, when it could not be kept.
QString KeepAside(const QString& target, QString* error)
{
    const QString badPath = FreeBadPath(target);
    const QByteArray from = QFile::encodeName(target);
    const QByteArray to = QFile::encodeName(badPath);
    if (::link(from.constData(), to.constData()) == 0)
        return badPath;
    // A name taken since it was found free is never replaced.
    if (errno != EEXIST && ::rename(from.constData(), to.constData()) == 0)
        return badPath;
    if (error)
        *error = QStringLiteral("the damaged file could not be kept as %1: %2")
                     .arg(badPath, QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// The file a save replaces: through a symbolic link, the one it leads to, as QSaveFile
// writes it.
QString Followed(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.canonicalFilePath() : path;
}

} // namespace

QString PreferencesDomain::FilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(Bundle::BundleIdentifier() + QStringLiteral(".plist"));
}

PreferencesDomain::PreferencesDomain()
{
    const QString path = FilePath();
    if (!QFileInfo::exists(path))
        return;
    RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Gone between the look and the open: as missing.
        if (!QFileInfo::exists(path))
            return;
        found = Found::Unreadable;
        readProblem = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        found = Found::Unreadable;
        readProblem = file.errorString();
        return;
    }
    const auto root = PropertyList::Read(bytes, &readProblem);
    if (root && root->metaType() == QMetaType::fromType<OrderedDict>()) {
        values = root->value<OrderedDict>();
        found = Found::Read;
        readProblem.clear();
        return;
    }
    found = Found::Damaged;
    if (root)
        readProblem = QStringLiteral("its root is not a dictionary");
}

bool PreferencesDomain::Has(const QString& key) const { return values.Has(key); }

QVariant PreferencesDomain::Get(const QString& key) const { return values.Value(key); }

void PreferencesDomain::Set(const QString& key, const QVariant& value)
{
    values.Insert(key, value);
}

void PreferencesDomain::Remove(const QString& key) { values.Remove(key); }

bool PreferencesDomain::Synchronize(QString* problem) { return Write(problem, {}); }

bool PreferencesDomain::Write(QString* problem, const std::function<bool(QString* error)>& replacing)
{
    const QString path = FilePath();
    QString reason = QStringLiteral("its folder could not be made");
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    if (QDir().mkpath(QFileInfo(path).absolutePath())
        && PropertyList::Write(document, QVariant::fromValue(values), &reason)
        && RegularFile::SaveWhole(path, document.data(), &reason, replacing))
        return true;
    Report(QStringLiteral("Telvanta: the settings could not be saved to %1 (%2).").arg(path, reason));
    if (problem)
        *problem = reason;
    return false;
}

PreferencesDomain::Saved PreferencesDomain::SaveChanges(const Merge& merge, bool wait,
                                                        QString* problem, QString* keptAs)
{
    const QString path = FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    AdvisoryLock lock(AT_FDCWD, path + QStringLiteral(".lock"));
    const AdvisoryLock::Outcome locked = wait ? lock.Lock(AdvisoryLock::LastSaveWaitMs) : lock.TryLock();
    if (locked == AdvisoryLock::Outcome::Held && !wait)
        return Saved::Busy;
    if (locked == AdvisoryLock::Outcome::Held) {
        const QString reason = QStringLiteral("another copy of Telvanta keeps it locked");
        Report(QStringLiteral("Telvanta: the settings could not be saved to %1 (%2).").arg(path, reason));
        if (problem)
            *problem = reason;
        return Saved::Failed;
    }
    PreferencesDomain now;
    if (now.found == Found::Unreadable) {
        // Neither merged with nor written over: the save is tried again later.
        const QString reason = QStringLiteral("it could not be read: %1").arg(now.readProblem);
        Report(QStringLiteral("Telvanta: the settings could not be saved to %1 (%2).").arg(path, reason));
        if (problem)
            *problem = reason;
        return Saved::Failed;
    }
    if (now.found == Found::Damaged)
        return now.ReplaceDamaged(merge(QVariant()), problem, keptAs);
    const bool stored = now.found == Found::Read;
    const QVariant theirs = stored ? QVariant::fromValue(now.values) : QVariant();
    now.values = merge(theirs);
    if (stored && PropertyListMerge::Same(QVariant::fromValue(now.values), theirs))
        return Saved::Written;
    return now.Synchronize(problem) ? Saved::Written : Saved::Failed;
}

PreferencesDomain::Saved PreferencesDomain::ReplaceDamaged(const OrderedDict& replacement,
                                                           QString* problem, QString* keptAs)
{
    // The damaged file (the user's editor, or one found so at the start) has nothing to
    // merge with: the settings in use replace it whole, and it is kept aside only once they
    // are on disk.
    const QString path = FilePath();
    const QString target = Followed(path);
    QString badPath;
    values = replacement;
    if (!Write(problem, [&](QString* error) {
            badPath = KeepAside(target, error);
            return !badPath.isEmpty();
        }))
        return Saved::Failed;
    Report(QStringLiteral("Telvanta: the settings file %1 was damaged (%2). It was kept as %3; the "
                          "settings of the running program are saved in its place.")
               .arg(target, readProblem, badPath));
    if (keptAs)
        *keptAs = badPath;
    return Saved::Written;
}
