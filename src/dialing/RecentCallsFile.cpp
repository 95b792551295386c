#include "dialing/RecentCallsFile.h"

#include "dialing/ProgramFolder.h"
#include "dialing/RecentCallsMerge.h"
#include "platform/files/AdvisoryLock.h"
#include "platform/files/LeftoverTemporaries.h"
#include "platform/files/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>

namespace {

constexpr qint16 FileVersion = 231;
constexpr int MaxCount = 255;
constexpr int MaxTextLength = 255;
constexpr quint8 UnknownType = 255;
// The largest file the format can describe: the header, then the most entries, each a
// type byte and four texts of a length byte and the longest text.
constexpr qint64 MaxFileSize = 3 + MaxCount * (1 + 4 * (1 + MaxTextLength));

// The UTF-8 bytes of text, cut before the character that would pass the length byte.
QByteArray LimitedText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= MaxTextLength)
        return bytes;
    qsizetype cut = MaxTextLength;
    while (cut > 0 && (static_cast<quint8>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return bytes;
}

void AppendText(QByteArray& out, const QString& text)
{
    const QByteArray bytes = LimitedText(text);
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
}

// Reads fields off the front of the bytes; every read reports whether the bytes held it.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : bytes(bytes) {}

    bool Byte(quint8& value)
    {
        if (position >= bytes.size())
            return false;
        value = static_cast<quint8>(bytes.at(position++));
        return true;
    }

    bool Skip(qsizetype count)
    {
        if (bytes.size() - position < count)
            return false;
        position += count;
        return true;
    }

    bool Text(QString& value)
    {
        quint8 length = 0;
        if (!Byte(length) || bytes.size() - position < length)
            return false;
        value = QString::fromUtf8(bytes.constData() + position, length);
        position += length;
        return true;
    }

private:
    const QByteArray& bytes;
    qsizetype position = 0;
};

} // namespace

const QString RecentCallsFile::FileName = QStringLiteral("Recent Calls");
const QString RecentCallsFile::LockName = QStringLiteral("Recent Calls.lock");

QString RecentCallsFile::Path()
{
    const QString folder = ProgramFolder::Path();
    return folder.isEmpty() ? QString() : folder + '/' + FileName;
}

QByteArray RecentCallsFile::Encode(const QList<RecentCallEntry>& entries)
{
    const qsizetype count = std::min<qsizetype>(entries.size(), MaxCount);
    QByteArray out;
    out.append(static_cast<char>((FileVersion >> 8) & 0xFF));
    out.append(static_cast<char>(FileVersion & 0xFF));
    out.append(static_cast<char>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const RecentCallEntry& entry = entries.at(i);
        const bool fits = entry.type >= 0 && entry.type <= 255;
        out.append(static_cast<char>(fits ? entry.type : UnknownType));
        AppendText(out, entry.name);
        AppendText(out, entry.location);
        AppendText(out, entry.number);
        AppendText(out, entry.ID);
    }
    return out;
}

QList<RecentCallEntry> RecentCallsFile::Decode(const QByteArray& bytes)
{
    QList<RecentCallEntry> entries;
    Reader reader(bytes);
    quint8 count = 0;
    if (!reader.Skip(2) || !reader.Byte(count))
        return entries;
    for (int i = 0; i < count; ++i) {
        RecentCallEntry entry;
        quint8 type = 0;
        if (!reader.Byte(type) || !reader.Text(entry.name) || !reader.Text(entry.location)
            || !reader.Text(entry.number) || !reader.Text(entry.ID))
            break;
        entry.type = type;
        entries.append(entry);
    }
    return entries;
}

bool RecentCallsFile::Write(const QString& path, const QList<RecentCallEntry>& entries,
                            QString* error)
{
    return RegularFile::SaveWhole(path, Encode(entries), error);
}

RecentCallsFile::Saved RecentCallsFile::Prepare(const QString& path, const QList<RecentCallEntry>& entries,
                                                const QList<RecentCallEntry>& stored, qsizetype bound, int waitMs,
                                                Prepared& prepared)
{
    // Another copy holds the lock only while it reads and writes the small file, unless it
    // is stopped or hangs: while the run goes on, the caller tries again later rather than
    // wait here.
    auto lock = std::make_unique<AdvisoryLock>(AT_FDCWD, QFileInfo(path).dir().filePath(LockName));
    const AdvisoryLock::Outcome locked = waitMs >= 0 ? lock->Lock(waitMs) : lock->TryLock();
    if (locked == AdvisoryLock::Outcome::Held)
        return Saved::Locked;
    // A lock file that cannot be made (a read-only folder) stops the write as well, which
    // then gives the reason.

    // Compared as the file holds them: texts cut to what the format keeps.
    const QList<RecentCallEntry> ours = Decode(Encode(entries));
    prepared.theirs = Read(path);
    // A missing file has nothing of another copy's to keep.
    prepared.merged = QFileInfo::exists(path) && prepared.theirs != stored;
    prepared.written = prepared.merged ? RecentCallsMerge::Merged(stored, ours, prepared.theirs, bound) : ours;
    prepared.write = std::make_unique<Replacement>(std::move(lock), path, Encode(prepared.written));
    return Saved::Written;
}

RecentCallsFile::Saved RecentCallsFile::Save(const QString& path, QList<RecentCallEntry>& entries,
                                             QList<RecentCallEntry>& stored, qsizetype bound, bool* merged,
                                             QString* error, int waitMs)
{
    Prepared prepared;
    if (Prepare(path, entries, stored, bound, waitMs, prepared) == Saved::Locked)
        return Saved::Locked;
    if (!prepared.write->Run(error))
        return Saved::Failed;
    stored = prepared.written;
    if (prepared.merged)
        entries = prepared.written;
    if (merged)
        *merged = prepared.merged;
    return Saved::Written;
}

RecentCallsFile::Replacement::Replacement(std::unique_ptr<AdvisoryLock> lock, QString path, QByteArray bytes)
    : lock(std::move(lock)), path(std::move(path)), bytes(std::move(bytes))
{
}

// The lock goes with it: flock belongs to the open file, whichever thread closes it.
RecentCallsFile::Replacement::~Replacement() = default;

bool RecentCallsFile::Replacement::Run(QString* error)
{
    // Under the lock no other copy's write is under way: a temporary file of the program's
    // beside the file is what a write cut off (a copy killed during its flush) left. Without
    // the lock, one may be another copy's write under way.
    if (lock && lock->IsLocked())
        LeftoverTemporaries::Remove(path);
    const bool written = RegularFile::SaveWhole(path, bytes, error);
    // Only now may another copy read the file and write its own: it is whole, old or new.
    lock.reset();
    return written;
}

bool RecentCallsFile::TakeIn(const QString& path, QList<RecentCallEntry>& entries, QList<RecentCallEntry>& stored,
                             const std::function<qsizetype()>& bound)
{
    // The file is replaced whole by every writer, so it is read whole without the lock.
    RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<RecentCallEntry> theirs = Decode(file.read(MaxFileSize));
    if (theirs == stored)
        return false;
    // With nothing of this copy's waiting to be written, the list becomes what the file holds.
    const QList<RecentCallEntry> ours = Decode(Encode(entries));
    const QList<RecentCallEntry> taken = ours == stored ? theirs : RecentCallsMerge::Merged(stored, ours, theirs, bound());
    stored = theirs;
    if (taken == entries)
        return false;
    entries = taken;
    return true;
}

QList<RecentCallEntry> RecentCallsFile::Read(const QString& path)
{
    RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Decode(file.read(MaxFileSize));
}
