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

// Where the file went; empty when it could not be moved. consequence says what becomes of
// the settings once it is kept aside.
QString MoveAside(const QString& path, const QString& problem, const QString& consequence)
{
    const QString badPath = FreeBadPath(path);
    if (QFile::rename(path, badPath)) {
        Report(QStringLiteral("Telvanta: the settings file %1 is damaged (%2). It was kept as "
                              "%3; %4.")
                   .arg(path, problem, badPath, consequence));
        return badPath;
    }
    Report(QStringLiteral("Telvanta: the settings file %1 is damaged (%2) and could not "
                          "be moved to %3; no save writes over it while it stays.")
               .arg(path, problem, badPath));
    return {};
}

} // namespace

QString PreferencesDomain::FilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(Bundle::BundleIdentifier() + QStringLiteral(".plist"));
}

PreferencesDomain::PreferencesDomain() : PreferencesDomain(QStringLiteral("the settings start anew")) {}

PreferencesDomain::PreferencesDomain(const QString& consequence)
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
    damaged = true;
    keptAs = MoveAside(path, root ? QStringLiteral("its root is not a dictionary") : problem, consequence);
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
    // The file damaged since this copy read it (by the user's editor) has nothing to merge
    // with: it is kept aside, and the settings in use replace it whole.
    PreferencesDomain now(QStringLiteral("the settings of the running program are saved in its place"));
    if (now.damaged && now.keptAs.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("it is damaged and could not be kept aside");
        return Saved::Failed;
    }
    if (now.damaged) {
        if (keptAs)
            *keptAs = now.keptAs;
        now.values = merge(QVariant());
        return now.Synchronize(problem) ? Saved::Written : Saved::Failed;
    }
    const bool stored = QFileInfo::exists(path);
    const QVariant theirs = stored ? QVariant::fromValue(now.values) : QVariant();
    const OrderedDict merged = merge(theirs);
    if (stored && PropertyListMerge::Same(QVariant::fromValue(merged), theirs))
        return Saved::Written;
    now.values = merged;
    return now.Synchronize(problem) ? Saved::Written : Saved::Failed;
}
