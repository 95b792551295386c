/*
 * Checks the byte layout of the recent calls file, and how the file is written, read and shared
 * between copies of the program. The layout is two version bytes, a count byte, then for each
 * entry a kind byte and four UTF-8 texts, each led by a length byte. Tests of Encode and Decode
 * work in memory, while those of Write, Read and Save use a temporary folder of their own. Save is
 * given a copy's list and the list that copy last knew the file to hold, which lets it merge in
 * what another copy wrote meanwhile.
 */
#include "dialing/RecentCallsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One entry of kind 2, "Shop", "work", "555", no ID, as the file holds it.
const QByteArray ShopFile = QByteArray::fromHex("00E7 01 02 0453686F70 04776F726B 03353535 00");
const RecentCallEntry Shop{2, "Shop", "work", "555", ""};

// Larger than the four entries the two-copies test ends with, so no call is dropped for length
// there.
constexpr qsizetype Bound = 10;
constexpr RecentCallsFile::Saved Written = RecentCallsFile::Saved::Written;

// Kinds run through 0 to 3 and the texts differ by index, so a lost or misplaced entry shows in a
// comparison.
QList<RecentCallEntry> Numbered(int count)
{
    QList<RecentCallEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({i % 4, QString("Name %1").arg(i), "home", QString::number(5550000 + i),
                        QString("ID-%1").arg(i)});
    return entries;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RecentCallsFile, GoldenBytes)
{
    EXPECT_EQ(RecentCallsFile::Encode({Shop}).toHex(' '), ShopFile.toHex(' '));
    EXPECT_EQ(RecentCallsFile::Encode({}).toHex(' '), QByteArray("00 e7 00"));
    EXPECT_EQ(RecentCallsFile::Decode(ShopFile), QList<RecentCallEntry>{Shop});
}

TEST(RecentCallsFile, VersionIsNotLookedAtAndTrailingBytesAreNotRead)
{
    for (const char* version : {"0000", "00E8", "FFFF"}) {
        QByteArray bytes = ShopFile;
        bytes.replace(0, 2, QByteArray::fromHex(version));
        EXPECT_EQ(RecentCallsFile::Decode(bytes), QList<RecentCallEntry>{Shop}) << version;
    }
    // The count byte is 0 here, so the bytes of an entry that follow it must not turn into a call.
    EXPECT_TRUE(RecentCallsFile::Decode(QByteArray::fromHex("00E7 00 02 0453686F70")).isEmpty());
}

TEST(RecentCallsFile, TruncatedFileKeepsOnlyCompleteEntries)
{
    const QList<RecentCallEntry> two{Shop, {1, "Ann", "mobile", "0170 1234", "A-1"}};
    const QByteArray whole = RecentCallsFile::Encode(two);
    const qsizetype firstEnd = ShopFile.size();
    for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
        const QList<RecentCallEntry> read = RecentCallsFile::Decode(whole.left(cut));
        // ShopFile has 19 bytes and the second entry adds 26, so cuts at 0 to 18 give no entry, 19
        // to 44 give one, and only the full 45 give both.
        const qsizetype expected = cut == whole.size() ? 2 : cut >= firstEnd ? 1 : 0;
        ASSERT_EQ(read.size(), expected) << "cut at " << cut;
        EXPECT_EQ(read, two.mid(0, expected));
    }
}

TEST(RecentCallsFile, LongTextsAreCutAtACharacterBoundary)
{
    struct Case {
        QString text;
        qsizetype keptBytes;
    };
    const QString a254(254, 'a'), a253(253, 'a'), a252(252, 'a'), a251(251, 'a');
    // A length byte holds at most 255. 253 letters and the three-byte euro sign make 256, so the
    // whole sign goes and 253 stay; 251 letters and a four-byte emoji make exactly 255 and fit.
    // 200 two-byte characters are cut to 127 of them, 254 bytes, as 255 would split one.
    const QList<Case> cases = {
        {QString(300, 'x'), 255},
        {a254 + QString::fromUtf8("é"), 254},
        {a253 + QString::fromUtf8("€"), 253},
        {a252 + QString::fromUtf8("😀"), 252},
        {a251 + QString::fromUtf8("😀"), 255},
        {QString(200, QChar(0xFC)), 254},
    };
    for (const Case& c : cases) {
        const RecentCallEntry entry{0, c.text, c.text, c.text, c.text};
        const QByteArray bytes = RecentCallsFile::Encode({entry});
        // Three header bytes, one kind byte, then four texts with a length byte each: 300 letters
        // cut to 255 give 3 + 1 + 4 * 256 = 1028.
        ASSERT_EQ(bytes.size(), 3 + 1 + 4 * (1 + c.keptBytes)) << c.text.size();
        EXPECT_EQ(static_cast<quint8>(bytes.at(4)), c.keptBytes);
        const QList<RecentCallEntry> read = RecentCallsFile::Decode(bytes);
        ASSERT_EQ(read.size(), 1);
        for (const QString& field : {read[0].name, read[0].location, read[0].number, read[0].ID}) {
            EXPECT_TRUE(c.text.startsWith(field));
            EXPECT_EQ(field.toUtf8().size(), c.keptBytes);
            // A character cut in the middle of its bytes would decode to the replacement
            // character.
            EXPECT_FALSE(field.contains(QChar::ReplacementCharacter));
        }
    }
}

TEST(RecentCallsFile, CountNeverPassesWhatTheCountByteHolds)
{
    // 255 is the last count that fits; stored unchecked in a byte, 256 would wrap to 0 and 300 to
    // 44.
    for (int count : {255, 256, 300}) {
        const QList<RecentCallEntry> entries = Numbered(count);
        const QByteArray bytes = RecentCallsFile::Encode(entries);
        EXPECT_EQ(static_cast<quint8>(bytes.at(2)), 255) << count;
        const QList<RecentCallEntry> read = RecentCallsFile::Decode(bytes);
        EXPECT_EQ(read, entries.mid(0, 255)) << count;
        EXPECT_EQ(RecentCallsFile::Encode(read), bytes) << "nothing written past the count";
    }
}

TEST(RecentCallsFile, KindsThatDoNotFitAByteAreStoredAsUnknown)
{
    struct Case {
        qint32 type;
        qint32 read;
    };
    // Cut down to its low byte, 256 would read back as kind 0, a valid one, so it has to become
    // 255 instead.
    for (const Case& c : QList<Case>{{0, 0}, {3, 3}, {200, 200}, {255, 255}, {256, 255}, {-1, 255}}) {
        const QList<RecentCallEntry> read =
            RecentCallsFile::Decode(RecentCallsFile::Encode({{c.type, "n", "main", "1", ""}}));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].type, c.read) << c.type;
    }
}

TEST(RecentCallsFile, WriteAndReadKeepNonAsciiTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Recent Calls");
    const QList<RecentCallEntry> entries{
        {1, QString::fromUtf8("Zoë Łukasz 山田"), QString::fromUtf8("Büro"), "+49 (30) 555-01",
         "7F3A:ABPerson"},
        {0, "", "", "", ""},
        Shop,
    };
    ASSERT_TRUE(RecentCallsFile::Write(path, entries));
    EXPECT_EQ(RecentCallsFile::Read(path), entries);
}

TEST(RecentCallsFile, WriteReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Recent Calls");
    ASSERT_TRUE(RecentCallsFile::Write(path, Numbered(3)));
    // The second list is shorter, so any bytes left over from the first would show at the end of
    // the file.
    ASSERT_TRUE(RecentCallsFile::Write(path, {Shop}));
    EXPECT_EQ(FileBytes(path), ShopFile);
}

TEST(RecentCallsFile, UnreachablePlacesGiveNothing)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath("missing/Recent Calls");
    // Write does not create the missing parent folder; it reports failure.
    EXPECT_FALSE(RecentCallsFile::Write(missingFolder, {Shop}));
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_TRUE(RecentCallsFile::Read(missingFolder).isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_TRUE(RecentCallsFile::Read(dir.filePath("folder")).isEmpty());
}

// Two copies of the program that read the file at their start and then each record calls:
// the file keeps every call of both, whoever writes last.
TEST(RecentCallsFile, TwoCopiesSavingKeepEachOthersCalls)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Recent Calls");
    ASSERT_TRUE(RecentCallsFile::Write(path, {Shop}));
    struct Copy {
        QList<RecentCallEntry> entries = {Shop};
        QList<RecentCallEntry> stored = {Shop};
    } user, link;
    const RecentCallEntry first{0, "555 1", "main", "555 1", ""};
    const RecentCallEntry second{1, "Ann Lee", "work", "555 2", "A-1"};
    user.entries.prepend(first);
    bool merged = true;
    ASSERT_EQ(RecentCallsFile::Save(path, user.entries, user.stored, Bound, &merged), Written);
    EXPECT_FALSE(merged);
    link.entries.prepend(second);
    // The file now holds {first, Shop} while link.stored is still {Shop}; that difference is what
    // makes Save merge.
    ASSERT_EQ(RecentCallsFile::Save(path, link.entries, link.stored, Bound, &merged), Written);
    EXPECT_TRUE(merged);
    const QList<RecentCallEntry> both{second, first, Shop};
    EXPECT_EQ(RecentCallsFile::Read(path), both);
    EXPECT_EQ(link.entries, both) << "the list takes the other copy's call in";

    // The first copy's list, stale now, does not overwrite the second call.
    user.entries.prepend(Shop);
    // The expected list holds first only once, which needs user.stored to have moved on to {first,
    // Shop} with the earlier save. Against the old {Shop}, first would count as newly added by
    // both copies and appear twice.
    ASSERT_EQ(RecentCallsFile::Save(path, user.entries, user.stored, Bound, &merged), Written);
    EXPECT_EQ(RecentCallsFile::Read(path), (QList<RecentCallEntry>{Shop, second, first, Shop}));
}

// Copies that save at the same moment, each in a process of its own and each trying again
// while another holds the lock: every call of each is in the file at the end, as the lock
// has them read and write one after the other.
TEST(RecentCallsFile, CopiesSavingAtOnceLoseNoCall)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Recent Calls");
    constexpr int Copies = 3;
    constexpr int CallsEach = 10;
    QList<pid_t> children;
    for (int copy = 0; copy < Copies; ++copy) {
        const pid_t child = fork();
        if (child == 0) {
            QList<RecentCallEntry> entries, stored;
            for (int call = 0; call < CallsEach; ++call) {
                // The kind carries the copy's number for the check at the end. The call is
                // prepended outside the retry loop, so a locked file does not add it again.
                entries.prepend({copy, QString("Copy %1 call %2").arg(copy).arg(call), "main", "555", ""});
                RecentCallsFile::Saved saved;
                // The bound equals the number of calls made by all copies together, 30, so a
                // missing call cannot be put down to the length limit.
                while ((saved = RecentCallsFile::Save(path, entries, stored, Copies * CallsEach, nullptr))
                       == RecentCallsFile::Saved::Locked)
                    usleep(1000);
                if (saved != Written)
                    _exit(1);
            }
            // Ends the child at once: returning from the test would destroy its copy of folder,
            // and with it the directory the others still use.
            _exit(0);
        }
        ASSERT_GT(child, 0);
        children.append(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // Every child has to be finished before the file is read, or calls still to be written
        // would count as lost.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QList<RecentCallEntry> calls = RecentCallsFile::Read(path);
    EXPECT_EQ(calls.size(), Copies * CallsEach);
    for (int copy = 0; copy < Copies; ++copy) {
        // Each copy's calls, newest first.
        int next = CallsEach - 1;
        // Calls of different copies may interleave, but those of one copy keep their order. next
        // goes from 9 down to -1 only if all ten are met newest first; a missing or misplaced call
        // stops it early.
        for (const RecentCallEntry& entry : calls) {
            if (entry.type == copy && entry.name == QString("Copy %1 call %2").arg(copy).arg(next))
                --next;
        }
        EXPECT_EQ(next, -1) << "copy " << copy;
    }
}
