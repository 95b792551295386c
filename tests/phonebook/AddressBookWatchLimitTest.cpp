#include "dialing/LogModule.h"
#include "phonebook/AddressBookFolder.h"
#include "phonebook/AddressBookSnapshot.h"
#include "phonebook/CardNumberFound.h"
#include "platform/files/DirectoryWatch.h"
#include "support/QtPrinters.h"
#include "support/StandardErrorCapture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <QScopeGuard>
#include <cerrno>
#include <set>
#include <tuple>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace {

// inotify as the kernel gives it to a user who has used up all but a few of the system's
// watches, or all its instances: a new watch beyond those left fails as the kernel's does
// (ENOSPC), after the checks of the path that come first; a folder watched already keeps its
// watch.
int watchesLeft = 0;
std::set<std::tuple<int, dev_t, ino_t>> watched;

int LimitedAddWatch(int fd, const char* path, uint32_t mask)
{
    struct stat info {};
    if (::stat(path, &info) == 0) {
        const auto folder = std::make_tuple(fd, info.st_dev, info.st_ino);
        if (!watched.contains(folder)) {
            if (watchesLeft <= 0) {
                errno = ENOSPC;
                return -1;
            }
            --watchesLeft;
            watched.insert(folder);
        }
    }
    return inotify_add_watch(fd, path, mask);
}

int NoInstance(int)
{
    errno = EMFILE;
    return -1;
}

// Where a network file system is mounted, as statfs tells it: its name, and the folder it is
// mounted on (nothing is mounted while that is empty).
QString networkFileSystem;
QString mountedOn;

QString OnTheNetwork(const QString& path)
{
    const bool under = !mountedOn.isEmpty() && (path == mountedOn || path.startsWith(mountedOn + u'/'));
    return under ? networkFileSystem : QString();
}

struct WatchLimitCase {
    const char* name;
    int watches;           // watches left to the user
    bool instance;         // an inotify instance can be had
    const char* network;   // mounted from a server: the book ("."), one collection, or nothing
    const char* fileSystem;
    const char* told;      // what the user is told of the folders looked at again
};

std::ostream& operator<<(std::ostream& out, const WatchLimitCase& c)
{
    return out << c.name;
}

// A book of its own cards and six collections, read while inotify is at one of its limits.
class AddressBookWatchLimit : public ::testing::TestWithParam<WatchLimitCase> {
protected:
    void SetUp() override
    {
        watchesLeft = GetParam().watches;
        watched.clear();
        saved = DirectoryWatch::Use({GetParam().instance ? &inotify_init1 : &NoInstance, &LimitedAddWatch});
        savedFileSystemOf = DirectoryWatch::Use(&OnTheNetwork);
        networkFileSystem = QLatin1String(GetParam().fileSystem);
        if (GetParam().network)
            mountedOn = QDir::cleanPath(book.dir.filePath(QLatin1String(GetParam().network)));
        book.Write("own.vcf", Card("own", "Own;O", "TEL:100\n"));
        for (int i = 0; i < 6; ++i)
            book.Write(QStringLiteral("c%1/a.vcf").arg(i), Card("c" + QByteArray::number(i), "In" + QByteArray::number(i) + ";C", "TEL:200\n"));
        AddressBook::Install(std::make_unique<AddressBook>(book.dir.path()));
    }

    void TearDown() override
    {
        AddressBook::Install(nullptr);
        DirectoryWatch::Use(saved);
        DirectoryWatch::Use(savedFileSystemOf);
        mountedOn.clear();
    }

    static QStringList Numbers()
    {
        QStringList numbers;
        for (const AddressBookContactRef& contact : AddressBook::Current().People())
            numbers.append(contact->uniqueId + u'=' + contact->phones.value(0).value);
        return numbers;
    }

    // Looks again, then lets the kernel's events in, until the book holds what is wanted.
    static bool Shows(const QStringList& wanted)
    {
        QSignalSpy spy(&AddressBook::Current(), &AddressBook::Notification);
        for (int i = 0; i < 50; ++i) {
            AddressBook::Current().LookAgain();
            if (Numbers() == wanted)
                return true;
            spy.wait(100);
        }
        return false;
    }

    DirectoryWatch::Inotify saved{};
    DirectoryWatch::NetworkFileSystemOf savedFileSystemOf = nullptr;
    AddressBookFolder book;
};

} // namespace

TEST_P(AddressBookWatchLimit, ChangesInFoldersBeyondTheLimitAreSeenAndTheUserIsToldOnce)
{
    QSignalSpy told(&AddressBook::Current(), &AddressBook::Notice);
    QString standardError;
    {
        StandardErrorCapture capture;
        EXPECT_EQ(Numbers().size(), 7);
        standardError = capture.Text();
    }
    const QString text = QString::fromUtf8(GetParam().told);
    EXPECT_TRUE(standardError.contains(text)) << standardError.toStdString();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().toString(), text);

    // A card edited in place in the last collection, one added and one removed in others,
    // the book's own file rewritten, and a collection made.
    book.Write("c5/a.vcf", Card("c5", "In5;C", "TEL:2005555\n"));
    book.Write("c4/b.vcf", Card("c4b", "New;N", "TEL:300\n"));
    ASSERT_TRUE(QFile::remove(book.dir.filePath("c3/a.vcf")));
    book.Write("own.vcf", Card("own", "Own;O", "TEL:1001\n"));
    book.Write("c6/a.vcf", Card("c6", "In6;C", "TEL:600\n"));
    EXPECT_TRUE(Shows({"own=1001", "c0=200", "c1=200", "c2=200", "c4=200", "c4b=300", "c5=2005555", "c6=600"}))
        << Numbers().join(u' ').toStdString();

    // The edited card again, as an editor writes it: a new file renamed over the old one.
    book.Write("c5/a.vcf.new", Card("c5", "In5;C", "TEL:207\n"));
    ASSERT_EQ(::rename(QFile::encodeName(book.dir.filePath("c5/a.vcf.new")).constData(),
                       QFile::encodeName(book.dir.filePath("c5/a.vcf")).constData()),
              0);
    EXPECT_TRUE(Shows({"own=1001", "c0=200", "c1=200", "c2=200", "c4=200", "c4b=300", "c5=207", "c6=600"}))
        << Numbers().join(u' ').toStdString();
    EXPECT_EQ(told.size(), 1) << "the user is told once";
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AddressBookWatchLimit,
    ::testing::Values(
        WatchLimitCase{"WatchesRunOutAmongTheCollections", 3, true, nullptr, "",
                       "changes in 4 folders of the address book are looked for every 10 seconds, because the "
                       "system's limit of inotify watches (fs.inotify.max_user_watches) is reached"},
        WatchLimitCase{"NoWatchLeftForTheBookItself", 0, true, nullptr, "",
                       "changes in 7 folders of the address book are looked for every 10 seconds, because the "
                       "system's limit of inotify watches (fs.inotify.max_user_watches) is reached"},
        WatchLimitCase{"NoInotifyInstance", 100, false, nullptr, "",
                       "changes in 7 folders of the address book are looked for every 10 seconds, because the "
                       "system gives no more inotify instances (fs.inotify.max_user_instances)"},
        // inotify watches such folders, but never reports what the server or another
        // computer changes there.
        WatchLimitCase{"TheBookOnNfs", 100, true, ".", "NFS",
                       "changes in 7 folders of the address book are looked for every 10 seconds, because they "
                       "lie on a network or FUSE file system (NFS), where inotify reports only the changes made "
                       "on this computer"},
        WatchLimitCase{"ACollectionOnFuseAndWatchesRunOutAmongTheOthers", 3, true, "c5", "FUSE",
                       "changes in 3 folders of the address book are looked for every 10 seconds, because the "
                       "system's limit of inotify watches (fs.inotify.max_user_watches) is reached; changes in 1 "
                       "folder of the address book are looked for every 10 seconds, because it lies on a network "
                       "or FUSE file system (FUSE), where inotify reports only the changes made on this "
                       "computer"}),
    [](const ::testing::TestParamInfo<WatchLimitCase>& info) { return std::string(info.param.name); });

// The timer's look runs on a thread aside; what it found reaches the book on the main thread.
TEST(AddressBookWatchLimitTimer, AFolderLookedAtAgainIsLookedAtByItselfAndTheLogSaysWhy)
{
    struct Case {
        const char* name;
        int watches;
        const char* fileSystem;
        const char* logged;
    };
    const Case cases[] = {
        {"beyond the watch limit", 1, "",
         "changes in 1 folder of the address book are looked for every 10 seconds, because the system's limit of "
         "inotify watches (fs.inotify.max_user_watches) is reached"},
        {"on a network", 100, "SMB2",
         "changes in 2 folders of the address book are looked for every 10 seconds, because they lie on a network "
         "or FUSE file system (SMB2), where inotify reports only the changes made on this computer"},
    };
    for (const Case& c : cases) {
        AddressBookFolder book;
        watchesLeft = c.watches;
        watched.clear();
        networkFileSystem = QLatin1String(c.fileSystem);
        if (!networkFileSystem.isEmpty())
            mountedOn = book.dir.path();
        const DirectoryWatch::Inotify saved = DirectoryWatch::Use({&inotify_init1, &LimitedAddWatch});
        const DirectoryWatch::NetworkFileSystemOf savedFileSystemOf = DirectoryWatch::Use(&OnTheNetwork);
        const auto restore = qScopeGuard([&] {
            Globals::NotifReceiver.reset();
            AddressBook::Install(nullptr);
            DirectoryWatch::Use(saved);
            DirectoryWatch::Use(savedFileSystemOf);
            mountedOn.clear();
        });
        book.Write("friends/a.vcf", Card("a", "Alpha;A", "TEL:100\n"));
        AddressBook::Install(std::make_unique<AddressBook>(book.dir.path()));
        Globals::RegisterABNotificationReceiver();
        ASSERT_EQ(AddressBook::Current().People().value(0)->phones.value(0).value, "100") << c.name;
        EXPECT_TRUE(LogModule::LogGet().contains(QLatin1String(c.logged))) << LogModule::LogGet().toStdString();

        QSignalSpy spy(&AddressBook::Current(), &AddressBook::Notification);
        book.Write("friends/a.vcf", Card("a", "Alpha;A", "TEL:1007\n"));
        const int bound = int(std::chrono::milliseconds(DirectoryWatch::LookAgainInterval).count()) * 3;
        ASSERT_TRUE(spy.wait(bound * TELVANTA_TEST_TIME_SCALE)) << c.name << ": looked at again every so often";
        // With the receiver there, the change is read aside.
        QSignalSpy loaded(&AddressBook::Current(), &AddressBook::LoadedAside);
        AddressBook::Current().LoadAside();
        ASSERT_TRUE(loaded.wait(5000 * TELVANTA_TEST_TIME_SCALE)) << c.name;
        EXPECT_EQ(AddressBook::Current().People().value(0)->phones.value(0).value, "1007") << c.name;
    }
}

// Before a dial from a card, its folder is looked at at once, though the list still shows the
// card as it was read: the number shown is dialled only where the card holds it now under its
// label, wherever it stands; one edited or gone is dialled not at all, and never the number
// that took its place.
TEST(AddressBookWatchLimitDial, ACardChangedBeyondTheLimitIsDialledWithItsNumberAsItIsNow)
{
    AddressBookFolder book;
    watchesLeft = 1;
    watched.clear();
    const DirectoryWatch::Inotify saved = DirectoryWatch::Use({&inotify_init1, &LimitedAddWatch});
    const auto restore = qScopeGuard([&] {
        AddressBook::Install(nullptr);
        DirectoryWatch::Use(saved);
    });
    book.Write("friends/a.vcf", Card("a", "Alpha;A", "TEL;TYPE=WORK:100\nTEL;TYPE=HOME:200\n"));
    book.Write("friends/b.vcf", Card("b", "Beta;B", "TEL;TYPE=CELL:111\nTEL;TYPE=CELL:222\nTEL;TYPE=CELL:444\n"));
    book.Write("friends/c.vcf", Card("c", "Gamma;C", "TEL;TYPE=CELL:555\nTEL;TYPE=CELL:666\n"));
    AddressBook::Install(std::make_unique<AddressBook>(book.dir.path()));
    ASSERT_EQ(AddressBook::Current().People().size(), 3);
    // A phone of a card in the collection "friends", as a row shows it: the card as listed
    // before the changes.
    QHash<QString, AddressBookContactRef> listed;
    for (const QString& uniqueId : {"a", "b", "c", "gone"})
        listed.insert(uniqueId, ListedCard(uniqueId));
    const auto phone = [&](const QString& uniqueId, const QString& label, const QString& shown) {
        return Globals::CardPhone{listed.value(uniqueId), label, shown};
    };
    EXPECT_EQ(CardNumberNow(phone("a", "work", "100")), "100") << "nothing changed";

    book.Write("friends/a.vcf", Card("a", "Alpha;A", "TEL;TYPE=WORK:1007\nTEL;TYPE=HOME:200\n"));
    // The second mobile number edited, the third removed.
    book.Write("friends/b.vcf", Card("b", "Beta;B", "TEL;TYPE=CELL:111\nTEL;TYPE=CELL:+99 333 3333\n"));
    // The first mobile number removed: the second is now the first.
    book.Write("friends/c.vcf", Card("c", "Gamma;C", "TEL;TYPE=CELL:666\n"));
    const struct {
        Globals::CardPhone phone;
        std::optional<QString> dialled;
    } cases[] = {
        {phone("a", "work", "100"), std::nullopt},        // the number edited: never shown
        {phone("a", "home", "200"), "200"},               // another number of the card, as it was
        {phone("b", "mobile", "111"), "111"},             // the first of a label, as it was
        {phone("b", "mobile", "222"), std::nullopt},      // the second of the label, edited
        {phone("b", "mobile", "444"), std::nullopt},      // the third, gone
        {phone("c", "mobile", "666"), "666"},             // one before it gone: found by its number
        {phone("c", "mobile", "555"), std::nullopt},      // gone: never the one now first
        {phone("a", "fax", "300"), std::nullopt},         // a label the card no longer has
        {phone("gone", "work", "100"), std::nullopt},     // a card no longer in the book
        {{{}, "main", "555"}, "555"},                     // a number typed, of no card
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.phone.card ? c.phone.card->uniqueId.toStdString() : std::string()) + ' '
                     + c.phone.label.toStdString() + ' ' + c.phone.shown.toStdString());
        EXPECT_EQ(CardNumberNow(c.phone), c.dialled);
    }
}
