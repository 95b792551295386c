#include "platform/files/PreferencesDomain.h"

#include "platform/files/AdvisoryLock.h"
#include "platform/system/Bundle.h"
#include "platform/files/LeftoverTemporaries.h"
#include "platform/files/PropertyList.h"
#include "platform/files/PropertyListMerge.h"
#include "platform/files/RegularFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Report(const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

// The failure last told, until a save succeeds: a run on a file that cannot be read or
// written says why once, not at every change of the day. Saves fail on the writing thread
// too.
QMutex notSavedMutex;
QString notSavedTold;

void ReportNotSaved(const QString& path, const QString& reason)
{
    const QString text = QStringLiteral("Telvanta: the settings could not be saved to %1 (%2).").arg(path, reason);
    {
        const QMutexLocker lock(&notSavedMutex);
        if (text == notSavedTold)
            return;
        notSavedTold = text;
    }
    Report(text);
}

void ReportSaved()
{
    const QMutexLocker lock(&notSavedMutex);
    notSavedTold.clear();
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

// What stands at path now, through a link.
FileStamp Stamp(const QString& path)
{
    const timespec lookedAt = FileStamp::Now();
    return FileStamp::At(AT_FDCWD, QFile::encodeName(path).constData(), 0, lookedAt);
}

bool FolderMade(const QString& path, QString* problem)
{
    if (QDir().mkpath(QFileInfo(path).absolutePath()))
        return true;
    *problem = QStringLiteral("its folder could not be made");
    return false;
}

// How many times a save merges again from a file that changed before it took its place.
constexpr int MergeRounds = 4;

} // namespace

QString PreferencesDomain::FilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(Bundle::BundleIdentifier() + QStringLiteral(".plist"));
}

PreferencesDomain::PreferencesDomain()
{
    Read(FilePath());
}

PreferencesDomain::PreferencesDomain(const QString& path)
{
    Read(path);
}

void PreferencesDomain::Read(const QString& path)
{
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

bool PreferencesDomain::Synchronize(QString* problem)
{
    QByteArray bytes;
    QString reason;
    if (FolderMade(FilePath(), &reason) && Document(bytes, &reason)
        && RegularFile::SaveWhole(FilePath(), bytes, &reason)) {
        ReportSaved();
        return true;
    }
    ReportNotSaved(FilePath(), reason);
    if (problem)
        *problem = reason;
    return false;
}

bool PreferencesDomain::Document(QByteArray& bytes, QString* problem) const
{
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    if (!PropertyList::Write(document, QVariant::fromValue(values), problem))
        return false;
    bytes = document.data();
    return true;
}

PreferencesDomain::Saved PreferencesDomain::Remade(const Merge& merge, PreferencesDomain& now, QByteArray& bytes,
                                                   QString& problem)
{
    bytes.clear();
    // Neither merged with nor written over: the save is tried again later.
    if (now.found == Found::Unreadable) {
        problem = QStringLiteral("it could not be read: %1").arg(now.readProblem);
        return Saved::Failed;
    }
    // The damaged file (the user's editor, or one found so at the start) has nothing to
    // merge with: the settings in use replace it whole, and it is kept aside only once they
    // are on disk.
    const bool stored = now.found == Found::Read;
    const QVariant theirs = stored ? QVariant::fromValue(now.values) : QVariant();
    now.values = merge(theirs);
    if (stored && PropertyListMerge::Same(QVariant::fromValue(now.values), theirs))
        return Saved::Written;
    return now.Document(bytes, &problem) ? Saved::Written : Saved::Failed;
}

PreferencesDomain::Saved PreferencesDomain::PrepareChanges(const Merge& merge, int waitMs,
                                                           QString* problem,
                                                           std::unique_ptr<Replacement>& write)
{
    write.reset();
    const QString path = FilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<AdvisoryLock>(AT_FDCWD, path + QStringLiteral(".lock"));
    const bool wait = waitMs >= 0;
    const AdvisoryLock::Outcome locked = wait ? lock->Lock(waitMs) : lock->TryLock();
    const auto fail = [&](const QString& reason) {
        ReportNotSaved(path, reason);
        if (problem)
            *problem = reason;
        return Saved::Failed;
    };
    if (locked == AdvisoryLock::Outcome::Held && !wait)
        return Saved::Busy;
    if (locked == AdvisoryLock::Outcome::Held)
        return fail(QStringLiteral("another copy of Telvanta keeps it locked"));
    // Taken before the file is read, so that a change made while it is read shows.
    const FileStamp stamp = Stamp(path);
    PreferencesDomain now(path);
    const PreferencesDomain read = now;
    QByteArray bytes;
    QString reason;
    if (Remade(merge, now, bytes, reason) == Saved::Failed)
        return fail(reason);
    if (bytes.isEmpty()) {
        ReportSaved();
        return Saved::Written;
    }
    if (!FolderMade(path, &reason))
        return fail(reason);
    write = std::make_unique<Replacement>(std::move(lock), merge, stamp, read.found, read.values, read.readProblem,
                                          bytes);
    return Saved::Written;
}

PreferencesDomain::Replacement::Replacement(std::unique_ptr<AdvisoryLock> lock, Merge merge, FileStamp stamp,
                                            Found found, OrderedDict values, QString damage, QByteArray bytes)
    : lock(std::move(lock))
    , path(FilePath())
    , merge(std::move(merge))
    , stamp(stamp)
    , found(found)
    , values(std::move(values))
    , damage(std::move(damage))
    , bytes(std::move(bytes))
{
}

// The lock goes with it: flock belongs to the open file, whichever thread closes it.
PreferencesDomain::Replacement::~Replacement() = default;

PreferencesDomain::Replacement::Remerged PreferencesDomain::Replacement::MergeAgain(const QString& target,
                                                                                   QString* error)
{
    // The file as it stands where the new one is about to go: where a link was made or
    // changed meanwhile, the file it leads to now, which is another file unless it is the
    // one merged from, moved.
    const FileStamp now = Stamp(target);
    if (stamp.ProvesUnchanged(now))
        return Remerged::No;
    stamp = now;
    PreferencesDomain read(target);
    // A stamp too young to prove anything, or a file written again as it was: a merge
    // again would make the same (but for identities given afresh).
    if (read.found == found && read.readProblem == damage
        && PropertyListMerge::Same(QVariant::fromValue(read.values), QVariant::fromValue(values)))
        return Remerged::No;
    found = read.found;
    values = read.values;
    damage = read.readProblem;
    QByteArray remade;
    QString problem;
    // On the writing thread nothing may leave the write: a merge that fails is a save that
    // failed, told as such, and the next change tries again.
    Saved remerged = Saved::Failed;
    try {
        remerged = Remade(merge, read, remade, problem);
    } catch (const std::exception& failure) {
        problem = QStringLiteral("it could not be merged: %1").arg(QString::fromLocal8Bit(failure.what()));
    }
    if (remerged == Saved::Failed) {
        if (error)
            *error = problem;
        return Remerged::Failed;
    }
    if (remade.isEmpty())
        return Remerged::Written;
    bytes = remade;
    return Remerged::Again;
}

PreferencesDomain::Saved PreferencesDomain::Replacement::Run(QString* problem, QString* keptAs)
{
    // Under the lock no other copy's write is under way: a temporary file of the program's
    // beside the settings is what a write cut off (a copy killed during its flush) left.
    // Without the lock, one may be another copy's write under way.
    if (lock && lock->IsLocked())
        LeftoverTemporaries::Remove(path);
    // Where the new file goes, as SaveWhole finds it just before the rename: through a link,
    // the file it leads to at that moment.
    QString target;
    QString badPath;
    QString reason;
    Remerged remerged = Remerged::No;
    bool written = false;
    // The user's editor may save the file again and again while a slow disk flushes each new
    // file: a save that never finds the file still is told as failed, as one that could not
    // write, and the next change tries again.
    for (int round = 0;; ++round) {
        const auto replacing = [&](const QString& replaced, QString* error) {
            target = replaced;
            remerged = MergeAgain(target, error);
            if (remerged != Remerged::No)
                return false;
            if (found != Found::Damaged)
                return true;
            badPath = KeepAside(target, error);
            return !badPath.isEmpty();
        };
        written = RegularFile::SaveWhole(path, bytes, &reason, replacing);
        if (remerged != Remerged::Again)
            break;
        if (round == MergeRounds) {
            reason = QStringLiteral("it changed again each time it was merged");
            break;
        }
    }
    // Only now may another copy read the file: it is whole, old or new.
    lock.reset();
    if (remerged == Remerged::Written) {
        ReportSaved();
        return Saved::Written;
    }
    if (!written) {
        ReportNotSaved(path, reason);
        if (problem)
            *problem = reason;
        return Saved::Failed;
    }
    ReportSaved();
    if (found != Found::Damaged)
        return Saved::Written;
    Report(QStringLiteral("Telvanta: the settings file %1 was damaged (%2). It was kept as %3; the "
                          "settings of the running program are saved in its place.")
               .arg(target, damage, badPath));
    if (keptAs)
        *keptAs = badPath;
    return Saved::Written;
}
