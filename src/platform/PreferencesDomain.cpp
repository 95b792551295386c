#include "platform/PreferencesDomain.h"

#include "platform/AdvisoryLock.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "platform/PropertyListMerge.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <fcntl.h>

namespace {

// Another copy holds the lock only while it reads and writes the small file.
constexpr int LockTimeoutMs = 3000;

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

// Where the file went; empty when it could not be moved.
QString MoveAside(const QString& path, const QString& problem)
{
    const QString badPath = FreeBadPath(path);
    if (QFile::rename(path, badPath)) {
        Report(QStringLiteral("Telvanta: the settings file %1 is damaged (%2). It was kept as "
                              "%3; the settings start anew.")
                   .arg(path, problem, badPath));
        return badPath;
    }
    Report(QStringLiteral("Telvanta: the settings file %1 is damaged (%2) and could not "
                          "be moved to %3; the settings start anew.")
               .arg(path, problem, badPath));
    return {};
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
    QString problem;
    const auto root = PropertyList::ReadFile(path, &problem);
    if (root && root->metaType() == QMetaType::fromType<OrderedDict>()) {
        values = root->value<OrderedDict>();
        return;
    }
    keptAs = MoveAside(path, root ? QStringLiteral("its root is not a dictionary") : problem);
}

bool PreferencesDomain::Has(const QString& key) const { return values.Has(key); }

QVariant PreferencesDomain::Get(const QString& key) const { return values.Value(key); }

void PreferencesDomain::Set(const QString& key, const QVariant& value)
{
    values.Insert(key, value);
}

void PreferencesDomain::Remove(const QString& key) { values.Remove(key); }

bool PreferencesDomain::Synchronize(QString* problem)
{
    const QString path = FilePath();
    QString reason = QStringLiteral("its folder could not be made");
    if (QDir().mkpath(QFileInfo(path).absolutePath())
        && PropertyList::WriteFile(path, QVariant::fromValue(values), &reason))
        return true;
    Report(QStringLiteral("Telvanta: the settings could not be saved to %1 (%2).").arg(path, reason));
    if (problem)
        *problem = reason;
    return false;
}

PreferencesDomain::Saved PreferencesDomain::SaveChanges(const Merge& merge, bool wait,
                                                        QString* problem)
{
    const QString path = FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    AdvisoryLock lock(AT_FDCWD, path + QStringLiteral(".lock"));
    const AdvisoryLock::Outcome locked = wait ? lock.Lock(LockTimeoutMs) : lock.TryLock();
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
    const bool stored = QFileInfo::exists(path);
    const QVariant theirs = stored ? QVariant::fromValue(now.values) : QVariant();
    const OrderedDict merged = merge(theirs);
    if (stored && PropertyListMerge::Same(QVariant::fromValue(merged), theirs))
        return Saved::Written;
    now.values = merged;
    return now.Synchronize(problem) ? Saved::Written : Saved::Failed;
}
