#include "platform/addressbook/AddressBook.h"

#include "platform/addressbook/VCardReader.h"

#include "platform/files/DirectoryWatch.h"
#include "platform/files/FileStamp.h"
#include "platform/process/KeptThreads.h"
#include "platform/files/RegularFile.h"
#include "platform/process/WorkerThreads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// A file is read in pieces of at most this size, whatever its size.
constexpr qsizetype ReadPieceSize = 256 * 1024;
// A card's file read for a dial is read in pieces of this size, so that it stops soon after
// the card's end.
constexpr qsizetype CardReadPieceSize = 16 * 1024;
// Fewer files than this are read on the main thread; threads would cost more than they save.
constexpr qsizetype ParallelReadFrom = 32;
// Names the cards that carry no UID, from their file and what they hold, the same in every run.
const QUuid MadeIdNamespace(QStringLiteral("{5b0f3f1e-6d8c-4a57-9a47-2a4f7d0c9e31}"));

std::unique_ptr<AddressBook>& Installed()
{
    static std::unique_ptr<AddressBook> book;
    return book;
}

void Complain(const QString& text)
{
    std::fprintf(stderr, "Telvanta: %s\n", qPrintable(text));
}

bool IsCardFileName(const QString& name)
{
    return name.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive);
}

// The same for a name as the folder lists it: no character that is not ASCII folds to
// ".vcf", so its bytes tell.
bool IsCardFileName(QByteArrayView name)
{
    return name.size() >= 4 && name.last(4).compare(".vcf", Qt::CaseInsensitive) == 0;
}

bool IsHidden(const QString& name)
{
    return name.startsWith(u'.');
}

// A name as the folder lists it. Names are mostly ASCII, which reads the same in any encoding
// of file names and is made text far faster.
QString DecodedName(QByteArrayView bytes)
{
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    return QFile::decodeName(bytes.toByteArray());
}

// Puts names in their order as text. The names of a large book often share a long beginning
// ("contact-0…"): they are ordered by two numbers made of the eight characters after what they
// all share, and only names alike in those are compared whole.
void SortNames(QList<QString>& names)
{
    if (names.size() < 2)
        return;
    const QString& first = names.first();
    qsizetype shared = first.size();
    for (const QString& name : std::as_const(names)) {
        const qsizetype length = std::min(shared, name.size());
        shared = std::mismatch(first.cbegin(), first.cbegin() + length, name.cbegin()).first - first.cbegin();
    }
    struct Entry {
        quint64 key[2];
        qsizetype index;
    };
    std::vector<Entry> entries;
    entries.reserve(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = std::as_const(names)[i];
        Entry entry{{0, 0}, i};
        // A name that ends sooner comes first: no character of a name is 0.
        for (qsizetype k = 0; k < 8; ++k) {
            const qsizetype at = shared + k;
            entry.key[k / 4] = entry.key[k / 4] << 16 | (at < name.size() ? name[at].unicode() : 0u);
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.key[0] != b.key[0])
            return a.key[0] < b.key[0];
        if (a.key[1] != b.key[1])
            return a.key[1] < b.key[1];
        return std::as_const(names)[a.index] < std::as_const(names)[b.index];
    });
    QList<QString> sorted;
    sorted.reserve(names.size());
    for (const Entry& entry : entries)
        sorted.append(std::move(names[entry.index]));
    names = std::move(sorted);
}

// What a folder holds for the book: the names of its entries named like card files, in order, and
// with collections those of its subfolders that can be collections (not hidden, not named
// like card files). Nothing else is looked at: each file is opened and examined when it is
// read, and a listing that examined every entry first would cost as much again in a large
// book; only a link or an entry of unknown type that could be a collection is looked up.
struct Listing {
    QList<QString> files;
    QList<QString> collections;
};

enum class Collections { Listed, Ignored };

Listing ListFolder(const QString& folder, Collections collections)
{
    Listing listing;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return listing;
    const auto closer = qScopeGuard([dir] { ::closedir(dir); });
    while (const dirent* entry = ::readdir(dir)) {
        // Most entries of a large book are card files: their names are told by their bytes,
        // and only those kept are made text.
        const QByteArrayView bytes(entry->d_name);
        if (IsCardFileName(bytes)) {
            if (entry->d_type != DT_DIR)
                listing.files.append(DecodedName(bytes));
            continue;
        }
        if (collections == Collections::Ignored || bytes.startsWith('.'))
            continue;
        const QString name = DecodedName(bytes);
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder)
            listing.collections.append(name);
    }
    SortNames(listing.files);
    return listing;
}

// Why the book at path cannot be read (errno), or 0 where it can: a folder that opens, or
// anything else that is there (a file of cards is read, and reported, by itself).
int ErrorReading(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return 0;
    DIR* dir = ::opendir(name.constData());
    if (!dir)
        return errno;
    ::closedir(dir);
    return 0;
}

// What a regular file holds, read in pieces so that the memory it takes follows what is
// kept of its cards, not its size; anything else is reported. info is what the opened path's
// status says (zero when it could not be opened); a folder is not read and not reported.
// stamp is taken of the file opened, before it is read, as of lookedAt.
struct FileCards {
    QList<VCardReader::Card> cards;
    bool heldNothing = false;
};

std::optional<FileCards> ReadFile(const QString& path, QStringList& complaints, struct stat& info,
                                  FileStamp& stamp, const timespec& lookedAt)
{
    const auto cannot = [&](const QString& why) {
        complaints.append(QStringLiteral("cannot read the address book file %1: %2").arg(path, why));
        return std::nullopt;
    };
    RegularFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    info = file.Status();
    if (S_ISDIR(info.st_mode))
        return std::nullopt;
    if (!opened)
        return cannot(file.errorString());
    stamp = FileStamp::At(file.handle(), "", AT_EMPTY_PATH, lookedAt);
    VCardReader reader;
    QByteArray piece(std::clamp<qsizetype>(qsizetype(info.st_size) + 1, 1, ReadPieceSize), Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return cannot(file.errorString());
        if (got == 0)
            break;
        reader.Add(QByteArrayView(piece.constData(), qsizetype(got)));
    }
    FileCards read;
    read.cards = reader.Finish();
    read.heldNothing = reader.HeldNothing();
    return read;
}

// A card without a UID gets its ID from its file's cards (CountVersions).
std::shared_ptr<AddressBookContact> MakeContact(const VCardReader::Card& card, const QString& sourceFile)
{
    auto contact = std::make_shared<AddressBookContact>();
    contact->lastName = card.lastName;
    contact->firstName = card.firstName;
    contact->middleName = card.middleName;
    contact->companyName = card.company;
    // A card without N keeps its name in FN alone (common in vCard 4.0): its last word is
    // taken as the last name, the words before it as the first name, as the name fields of
    // a card with N would hold them (a search by a name's beginning depends on that).
    if (!card.hasN && card.formattedName != card.company) {
        const QString name = card.formattedName.trimmed();
        const qsizetype blank = name.lastIndexOf(u' ');
        if (blank < 0) {
            contact->firstName = name;
        } else {
            contact->firstName = name.left(blank).trimmed();
            contact->lastName = name.mid(blank + 1);
        }
    }
    for (const VCardReader::Phone& phone : card.phones)
        contact->phones.append({phone.label, phone.value});
    contact->uniqueId = card.uid;
    contact->madeId = card.uid.isEmpty();
    contact->sourceFile = sourceFile;
    if (card.isCompany)
        contact->personFlags = 1;
    return contact;
}

// The ID of a card without a UID: its file and name, so that neither moves of other cards,
// cards added or removed in the file, namesakes among them, nor edits of its numbers change it.
// Namesakes in one file share it, as versions of a card share a UID; what they hold tells them
// apart (Identity).
QString MadeId(const QString& absolutePath, const AddressBookContact& card)
{
    const QChar gap(0x1f);
    const QString held = absolutePath + gap + card.firstName + gap + card.middleName + gap + card.lastName + gap
                         + card.companyName;
    return QUuid::createUuidV5(MadeIdNamespace, held).toString(QUuid::WithoutBraces).toUpper();
}

// Counts, for the cards read from one file in its order, the cards of each one's UID (those
// without one as cards of one UID) and, where there are several, those among them of its
// name; then gives the cards without a UID their IDs.
void CountVersions(const std::vector<std::shared_ptr<AddressBookContact>>& cards, const QString& absolutePath)
{
    // No UID is empty: the empty text stands for the cards without one.
    const auto uidOf = [](const AddressBookContact& card) { return card.madeId ? QString() : card.uniqueId; };
    QHash<QString, qint32> versions;
    if (cards.size() > 1) {
        versions.reserve(qsizetype(cards.size()));
        for (const auto& card : cards)
            ++versions[uidOf(*card)];
    }
    if (cards.size() > 1 && versions.size() < qsizetype(cards.size())) {
        const auto nameOf = [&](const AddressBookContact& card) {
            return QStringList{uidOf(card), card.firstName, card.middleName, card.lastName, card.companyName};
        };
        QHash<QStringList, qint32> namesakes;
        for (const auto& card : cards) {
            if (versions.value(uidOf(*card)) > 1)
                ++namesakes[nameOf(*card)];
        }
        for (const auto& card : cards) {
            card->versionsInFile = versions.value(uidOf(*card));
            if (card->versionsInFile > 1)
                card->namesakesInFile = namesakes.value(nameOf(*card));
        }
    }
    for (const auto& card : cards) {
        if (card->madeId)
            card->uniqueId = MadeId(absolutePath, *card);
    }
}

// The thread that reads a card's file for a dial, kept apart from the looks, which may take
// long at a slow server. A read still under way at the end is of no use: it is not waited for.
KeptThreads& CardReads()
{
    static KeptThreads threads(1, std::chrono::milliseconds(0));
    return threads;
}

// What the read of a card's file for a dial found: the cards of its UID, in the file's order,
// as far as the read went (none where the file is gone or cannot be read); complete where the
// read went as far as it needed, not stopped; atListed where it ended at a card that holds what
// the card listed held.
struct VersionsInFile {
    QList<AddressBookContactRef> versions;
    bool complete = false;
    bool atListed = false;
};

// The cards of listed's UID (without a UID, for a card without one) in the file at path (named
// listed.sourceFile in its cards), read in pieces as far as one that holds what listed holds,
// else to the file's end; a read told to stop ends after the piece under way.
VersionsInFile ReadVersions(const QString& path, const AddressBookContact& listed, const std::atomic<bool>& stop)
{
    RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {{}, true};
    VCardReader reader;
    qsizetype checked = 0;
    std::vector<std::shared_ptr<AddressBookContact>> versions;
    // Whether the cards ended so far hold the listed one as it was listed.
    const auto look = [&](const QList<VCardReader::Card>& cards) {
        for (; checked < cards.size(); ++checked) {
            const VCardReader::Card& card = cards[checked];
            if (card.isGroup || (listed.madeId ? !card.uid.isEmpty() : card.uid != listed.uniqueId))
                continue;
            versions.push_back(MakeContact(card, listed.sourceFile));
            if (versions.back()->SameContent(listed))
                return true;
        }
        return false;
    };
    const auto found = [&](bool atListed) {
        return VersionsInFile{{versions.cbegin(), versions.cend()}, true, atListed};
    };
    QByteArray piece(CardReadPieceSize, Qt::Uninitialized);
    for (;;) {
        if (stop)
            return {};
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return {{}, true};
        if (got == 0)
            break;
        reader.Add(QByteArrayView(piece.constData(), qsizetype(got)));
        if (look(reader.CardsEnded()))
            return found(true);
    }
    return found(look(reader.Finish()));
}

// Whether the read found the cards of the UID as the book holds them (held), as far as it went.
bool AsHeld(const VersionsInFile& read, const QList<AddressBookContactRef>& held)
{
    if (read.atListed ? read.versions.size() > held.size() : read.versions.size() != held.size())
        return false;
    for (qsizetype i = 0; i < read.versions.size(); ++i) {
        if (!read.versions.at(i)->SameContent(*held.at(i)))
            return false;
    }
    return true;
}

} // namespace

// What one file gave: its cards, ready to be put together with the other files' cards.
struct AddressBookCards::CardFile {
    struct GroupCard {
        QString name;
        QStringList members;

        bool operator==(const GroupCard& other) const = default;
    };

    FileStamp stamp;
    QList<AddressBookContactRef> contacts;
    QList<QStringList> categories; // at the index of contacts
    QList<GroupCard> groupCards;
    AddressBookContactRef me;      // the file's first card marked as the user's own
    QStringList complaints;

    // Whether other gave the very cards this file gave.
    bool SameCards(const CardFile& other) const
    {
        const auto same = [](const AddressBookContactRef& a, const AddressBookContactRef& b) { return *a == *b; };
        return std::equal(contacts.cbegin(), contacts.cend(), other.contacts.cbegin(), other.contacts.cend(), same)
               && categories == other.categories && groupCards == other.groupCards
               && contacts.indexOf(me) == other.contacts.indexOf(other.me);
    }

    // What the file at path holds; null when it is a folder or gone. absolutePath names it in
    // the cards it gives; its stamp is as of lookedAt.
    static std::shared_ptr<const CardFile> Read(const QString& path, const QString& absolutePath,
                                                const timespec& lookedAt)
    {
        auto file = std::make_shared<CardFile>();
        struct stat info {};
        const std::optional<FileCards> read = ReadFile(path, file->complaints, info, file->stamp, lookedAt);
        if (S_ISDIR(info.st_mode))
            return nullptr;
        if (!read && info.st_nlink == 0 && ::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return nullptr;
        if (!read)
            return file;
        const QList<VCardReader::Card>& cards = read->cards;
        if (cards.isEmpty() && !read->heldNothing)
            file->complaints.append(QStringLiteral("no vCard found in the address book file %1").arg(path));
        std::vector<std::shared_ptr<AddressBookContact>> made;
        made.reserve(size_t(cards.size()));
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const VCardReader::Card& card = cards[i];
            if (card.isGroup) {
                file->groupCards.append(
                    {card.formattedName.isEmpty() ? card.lastName : card.formattedName, card.members});
                continue;
            }
            made.push_back(MakeContact(card, absolutePath));
            file->contacts.append(made.back());
            file->categories.append(card.categories);
            if (card.isMe && !file->me)
                file->me = made.back();
        }
        CountVersions(made, absolutePath);
        return file;
    }
};

QVariant AddressBookContact::Value(const QString& name) const
{
    if (name == u"ABPersonFlags" && personFlags)
        return *personFlags;
    return {};
}

bool AddressBookContact::SameName(const AddressBookContact& other) const
{
    return firstName == other.firstName && middleName == other.middleName && lastName == other.lastName
           && companyName == other.companyName;
}

bool AddressBookContact::SameUid(const AddressBookContact& other) const
{
    return madeId == other.madeId && (madeId || uniqueId == other.uniqueId);
}

bool AddressBookContact::SameContent(const AddressBookContact& other) const
{
    // A made ID follows from what the card holds and its file's other cards: it adds nothing.
    return SameUid(other) && SameName(other) && phones == other.phones && personFlags == other.personFlags;
}

QString AddressBookContact::Identity() const
{
    const QChar gap(0x1f);
    QString identity = uniqueId + gap + sourceFile;
    if (versionsInFile > 1 && !madeId)
        identity += gap + firstName + gap + middleName + gap + lastName + gap + companyName;
    // A made ID holds the name already; the numbers tell namesakes without a UID apart, and are
    // taken whether or not a namesake stands beside the card now, so that one coming or going
    // leaves the card as it was known.
    if (madeId) {
        for (const Phone& phone : phones)
            identity += gap + phone.label + gap + phone.value;
    }
    return identity;
}

AddressBook::AddressBook(const QString& path) : AddressBookCards(path)
{
    m_lookForTheBook.setInterval(DirectoryWatch::LookAgainInterval);
    m_lookForTheBook.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_lookForTheBook, &QTimer::timeout, this, &AddressBook::LookForTheBook);
    Watch();
}

AddressBook::~AddressBook() = default;

QString AddressBook::Path() const
{
    return m_path;
}

QList<AddressBookContactRef> AddressBook::People()
{
    Load();
    return m_people;
}

QList<AddressBookGroupRef> AddressBook::Groups()
{
    Load();
    return m_groups;
}

AddressBookContactRef AddressBook::Me()
{
    Load();
    return m_me;
}

AddressBookContactRef AddressBook::RecordForUniqueId(const QString& uniqueId)
{
    Load();
    IndexIds();
    return m_byId.value(uniqueId).contact;
}

void AddressBook::RecordFromItsFile(const AddressBookContactRef& listed, std::function<void(const CardNow&)> done)
{
    Load();
    IndexIds();
    const FileKey* found = FileOfCard(*listed);
    if (!found) {
        QMetaObject::invokeMethod(this, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
        return;
    }
    const FileKey key = *found;
    const auto file = m_files.find(key);
    const std::shared_ptr<const CardFile> before = file != m_files.end() ? file->second : nullptr;
    QList<AddressBookContactRef> held;
    if (before) {
        for (const AddressBookContactRef& card : before->contacts) {
            if (card->SameUid(*listed))
                held.append(card);
        }
    }
    // The dial is answered once: by the read, or by the time limit, after which the read is
    // told to stop where it still can, and what it finds still serves the book. The timer is
    // the book's, ended on this thread; the worker holds only what it may release there.
    struct Dial {
        std::function<void(const CardNow&)> done;
        std::atomic<bool> stop{false};
    };
    auto dial = std::make_shared<Dial>();
    dial->done = std::move(done);
    auto* limit = new QTimer(this);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [dial, limit] {
        dial->stop = true;
        limit->deleteLater();
        std::exchange(dial->done, nullptr)(CardNow{{}, false});
    });
    limit->start(CardReadTimeLimit);
    WorkerThreads::Start(
        CardReads(), this,
        [path = PathOf(key, m_folder), listed, dial] { return ReadVersions(path, *listed, dial->stop); },
        [this, key, held, before, dial, limit = QPointer<QTimer>(limit)](const VersionsInFile& read) {
            if (read.complete && !AsHeld(read, held))
                CardNotAsHeld(key, before);
            if (!dial->done)
                return;
            delete limit.data();
            std::exchange(dial->done, nullptr)(CardNow{read.versions, true});
        });
}

void AddressBook::CardNotAsHeld(const FileKey& key, const std::shared_ptr<const CardFile>& before)
{
    // Its stamp may be the one it had (attributes kept by a network file system, an edit
    // within the second): it proves nothing now.
    const auto file = m_files.find(key);
    if (file != m_files.end() && file->second == before) {
        auto stale = std::make_shared<CardFile>(*before);
        stale->stamp = FileStamp();
        file->second = std::move(stale);
    }
    ++m_generation;
    m_changedFiles.insert(key);
    m_loaded = false;
    emit Notification(DatabaseChangedNotification);
}

QString AddressBookCards::PathOf(const FileKey& key, const QString& folder) const
{
    if (folder.isEmpty())
        return m_path;
    return folder + u'/' + (key.collection.isEmpty() ? key.name : key.collection + u'/' + key.name);
}

void AddressBookCards::IndexIds()
{
    if (!m_byId.isEmpty() || m_people.isEmpty())
        return;
    m_byId.reserve(m_people.size());
    m_repeatedIds.clear();
    // The files in reading order hold the cards in the order of m_people.
    for (const auto& [key, file] : m_files) {
        for (const AddressBookContactRef& contact : file->contacts) {
            if (!m_byId.contains(contact->uniqueId))
                m_byId.insert(contact->uniqueId, {contact, key});
            else
                m_repeatedIds.insert(contact->uniqueId, {contact, key});
        }
    }
}

const AddressBookCards::Record* AddressBookCards::FindIn(const QString& uniqueId, const QString& sourceFile) const
{
    const auto first = m_byId.constFind(uniqueId);
    if (first == m_byId.cend())
        return nullptr;
    if (first->contact->sourceFile == sourceFile)
        return &*first;
    for (auto other = m_repeatedIds.constFind(uniqueId); other != m_repeatedIds.cend() && other.key() == uniqueId;
         ++other) {
        if (other->contact->sourceFile == sourceFile)
            return &*other;
    }
    return nullptr;
}

const AddressBookCards::FileKey* AddressBookCards::FileOfCard(const AddressBookContact& listed) const
{
    if (const Record* record = FindIn(listed.uniqueId, listed.sourceFile))
        return &record->file;
    if (!listed.madeId)
        return nullptr;
    // Renamed since it was listed, a card without a UID bears another ID now: its
    // file is the one named as it was, where that holds cards without a UID.
    for (const auto& [key, file] : m_files) {
        if (file->contacts.isEmpty() || file->contacts.first()->sourceFile != listed.sourceFile)
            continue;
        const bool holds = std::any_of(file->contacts.cbegin(), file->contacts.cend(),
                                       [](const AddressBookContactRef& card) { return card->madeId; });
        return holds ? &key : nullptr;
    }
    return nullptr;
}

QString AddressBook::DefaultPath()
{
    const QString configured = qEnvironmentVariable("TELVANTA_ADDRESS_BOOK");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/contacts");
}

AddressBook& AddressBook::Current()
{
    if (!Installed())
        Installed() = std::make_unique<AddressBook>(DefaultPath());
    return *Installed();
}

void AddressBook::Install(std::unique_ptr<AddressBook> book)
{
    Installed() = std::move(book);
}

void AddressBook::Load()
{
    if (m_loaded || m_loadingAside)
        return;
    if (m_changesAside && m_loadedOnce) {
        LoadAside();
        return;
    }
    bool listedAll = false;
    const QList<FileKey> names = NamesToRead(listedAll);
    Take(names, m_folder, listedAll);
    TellOfTheWatchLimit();
    TellOfTheBook();
}

QList<AddressBook::FileKey> AddressBook::NamesToRead(bool& listedAll)
{
    m_loaded = true;
    m_loadedOnce = true;

    QList<FileKey> names;
    const QFileInfo info(m_path);
    if (!m_listAll) {
        // The files of a collection read before may have gone with it.
        std::set<FileKey> wanted(m_changedFiles);
        for (const FileKey& name : ListCollections(m_changedCollections))
            wanted.insert(name);
        for (const QString& collection : m_changedCollections) {
            for (auto file = m_files.lower_bound({collection, QString()});
                 file != m_files.end() && file->first.collection == collection; ++file)
                wanted.insert(file->first);
        }
        names = QList<FileKey>(wanted.cbegin(), wanted.cend());
    } else if (info.isDir()) {
        // FIFOs, devices and broken links named like card files are listed too: reading
        // them reports them, they are not passed over in silence.
        const Listing listing = ListFolder(m_path, Collections::Listed);
        names.reserve(listing.files.size());
        for (const QString& name : listing.files)
            names.append({QString(), name});
        m_collections.clear();
        names.append(ListCollections(std::set<QString>(listing.collections.cbegin(), listing.collections.cend())));
    } else if (m_unreadable == 0 && (info.exists() || info.isSymLink())) {
        // A book that cannot be read has been reported as such, not as a file of cards.
        names = {{QString(), info.fileName()}};
    }
    if (info.isDir() || info.exists())
        m_wasRead = true;
    listedAll = m_listAll;
    m_listAll = false;
    m_changedFiles.clear();
    m_changedCollections.clear();
    m_folder = info.isDir() ? QDir(m_path).path() : QString();
    return names;
}

std::vector<AddressBookCards::FileChange> AddressBookCards::Take(const QList<FileKey>& names, const QString& folder,
                                                                 bool listedAll)
{
    // The names come in reading order (listings are sorted, and collections are listed in
    // order), so the book's files are matched to those listed in one pass, however many.
    if (listedAll) {
        ++m_generation;
        auto name = names.cbegin();
        for (auto file = m_files.begin(); file != m_files.end();) {
            while (name != names.cend() && *name < file->first)
                ++name;
            file = name != names.cend() && *name == file->first ? std::next(file) : m_files.erase(file);
        }
    }
    std::vector<FileChange> changes = ReadFiles(names, folder);
    if (listedAll || !AssembleChanges(changes))
        Assemble();
    return changes;
}

bool AddressBook::UpToDate() const
{
    return m_loaded && !m_loadingAside;
}

void AddressBook::TakeChangesAside()
{
    m_changesAside = true;
}

void AddressBook::LoadAside()
{
    if (m_loadingAside)
        return;
    if (m_loaded) {
        QMetaObject::invokeMethod(this, &AddressBook::LoadedAside, Qt::QueuedConnection);
        return;
    }
    bool listedAll = false;
    const QList<FileKey> names = NamesToRead(listedAll);
    const bool announce = std::exchange(m_announceNextLoad, false);
    TellOfTheWatchLimit();
    m_loadingAside = true;
    // The worker changes a copy of its own: this thread reads the book's as it was meanwhile.
    struct Result {
        std::shared_ptr<AddressBookCards> cards;
        bool changed = false;
        std::exception_ptr failure;
    };
    const quint64 generation = m_generation;
    auto cards = std::make_shared<AddressBookCards>(static_cast<const AddressBookCards&>(*this));
    WorkerThreads::Start(
        this,
        [cards, names, folder = m_folder, listedAll] {
            Result load{cards};
            try {
                load.changed = !cards->Take(names, folder, listedAll).empty() || listedAll;
                cards->IndexIds();
            } catch (...) {
                load.failure = std::current_exception();
            }
            return load;
        },
        [this, generation, names, listedAll, announce](Result load) {
            m_loadingAside = false;
            if (load.failure || generation != m_generation) {
                // Read again at the next load, against the book as it is now.
                m_changedFiles.insert(names.cbegin(), names.cend());
                m_listAll = m_listAll || listedAll;
                m_loaded = false;
                m_announceNextLoad = m_announceNextLoad || announce;
            } else {
                // The last load's files and cards are let go of on the worker: that is work
                // over all of a large book. The copies of the task share one holder, so
                // whichever copy ends last, they go there.
                std::swap(static_cast<AddressBookCards&>(*this), *load.cards);
                auto old = std::make_shared<std::shared_ptr<AddressBookCards>>(std::move(load.cards));
                WorkerThreads::Start(this, [old] { old->reset(); return true; }, [](bool) {});
            }
            TellOfTheBook();
            if (announce && load.changed && !load.failure)
                emit Notification(DatabaseChangedNotification);
            emit LoadedAside();
            // Nobody may ask for the cards soon: a file that may have changed is read now.
            if (m_announceNextLoad && !m_loaded && !load.failure)
                LoadAside();
            if (load.failure)
                std::rethrow_exception(load.failure);
        });
}

void AddressBook::LookAgain()
{
    if (m_lookForTheBook.isActive() && ErrorReading(m_path) == 0)
        BookBack();
    else if (m_watch)
        m_watch->LookAgain();
}

void AddressBook::LookForTheBook()
{
    // A look that waits on a server that does not answer is not piled on.
    if (m_lookingForTheBook)
        return;
    m_lookingForTheBook = true;
    WorkerThreads::Start(
        this, [path = m_path] { return ErrorReading(path); },
        [this](int error) {
            m_lookingForTheBook = false;
            if (error == 0 && m_lookForTheBook.isActive())
                BookBack();
        });
}

void AddressBook::BookBack()
{
    // As when the watched folder itself came or went: watched afresh, and read again whole.
    Changed(QString());
}

void AddressBook::TellOfTheBook()
{
    if (m_unreadable == 0) {
        if (m_toldUnreadable) {
            m_toldUnreadable = false;
            Tell(QStringLiteral("the address book %1 can be read again").arg(m_path));
        }
        return;
    }
    // A book that was never there where it is looked for by default is no news: the user has
    // not made one.
    const bool news = m_unreadable != ENOENT || m_wasRead || qEnvironmentVariableIsSet("TELVANTA_ADDRESS_BOOK");
    if (!news || m_toldUnreadable)
        return;
    m_toldUnreadable = true;
    Tell(QStringLiteral("the address book %1 cannot be read (%2); it is looked for every %3 seconds")
             .arg(m_path, QString::fromLocal8Bit(std::strerror(m_unreadable)))
             .arg(std::chrono::seconds(DirectoryWatch::LookAgainInterval).count()));
}

void AddressBook::Tell(const QString& text)
{
    Complain(text);
    emit Notice(text);
}

void AddressBook::TellOfTheWatchLimit()
{
    if (m_toldOfTheWatchLimit || !m_watch)
        return;
    const std::map<DirectoryWatch::Reason, qsizetype> folders = m_watch->FoldersLookedAtAgain();
    if (folders.empty())
        return;
    m_toldOfTheWatchLimit = true;
    QStringList parts;
    for (const auto& [reason, count] : folders) {
        const QString changes = count == 1
                                    ? QStringLiteral("changes in 1 folder of the address book are")
                                    : QStringLiteral("changes in %1 folders of the address book are").arg(count);
        QString why;
        switch (reason.kind) {
        case DirectoryWatch::Reason::WatchLimit:
            why = QStringLiteral("the system's limit of inotify watches (fs.inotify.max_user_watches) is reached");
            break;
        case DirectoryWatch::Reason::InstanceLimit:
            why = QStringLiteral("the system gives no more inotify instances (fs.inotify.max_user_instances)");
            break;
        case DirectoryWatch::Reason::NetworkFileSystem:
            why = QStringLiteral("%1 on a network or FUSE file system (%2), where inotify reports only the changes "
                                 "made on this computer")
                      .arg(count == 1 ? QStringLiteral("it lies") : QStringLiteral("they lie"), reason.fileSystem);
            break;
        }
        parts.append(QStringLiteral("%1 looked for every %2 seconds, because %3")
                         .arg(changes)
                         .arg(std::chrono::seconds(DirectoryWatch::LookAgainInterval).count())
                         .arg(why));
    }
    Tell(parts.join(QStringLiteral("; ")));
}

bool AddressBook::IsCollection(const QString& name) const
{
    return !IsHidden(name) && !IsCardFileName(name) && QFileInfo(m_path + u'/' + name).isDir();
}

QList<AddressBook::FileKey> AddressBook::ListCollections(const std::set<QString>& collections)
{
    if (collections.empty())
        return {};
    for (const QString& collection : collections) {
        if (IsCollection(collection))
            m_collections.insert(collection);
        else
            m_collections.erase(collection);
    }
    if (m_watch)
        m_watch->WatchSubfolders(m_collections);
    QList<FileKey> names;
    for (const QString& collection : collections) {
        if (!m_collections.contains(collection))
            continue;
        for (const QString& name : ListFolder(m_path + u'/' + collection, Collections::Ignored).files)
            names.append({collection, name});
    }
    return names;
}

std::vector<AddressBookCards::FileChange> AddressBookCards::ReadFiles(const QList<FileKey>& names, const QString& folder)
{
    struct Job {
        FileKey name;
        QString path;
        std::shared_ptr<const CardFile> before;
        // The book's file of that name, else the first after it, where it goes in.
        std::map<FileKey, std::shared_ptr<const CardFile>>::iterator at;
        std::shared_ptr<const CardFile> after;
        // after holds the cards of before, under the stamp the file has now.
        bool sameCards = false;
    };
    // A file that is gone, or has become a folder, leaves the book (null); one whose stamp
    // proves it unchanged keeps what was read from it, and so does one read whole that gave the
    // same cards, which takes its new stamp, settled where it is the old one (FileStamp::Confirm). A file not read before is only opened and read.
    // A folder's files are named from its own absolute path, made once.
    const QString absoluteFolder = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
    const timespec lookedAt = FileStamp::Now();
    const auto examine = [&](Job& job) {
        if (job.before && job.before->stamp.Exists()
            && job.before->stamp.ProvesUnchanged(
                FileStamp::At(AT_FDCWD, QFile::encodeName(job.path).constData(), 0, lookedAt))) {
            job.after = job.before;
            return;
        }
        job.after = CardFile::Read(job.path,
                                   folder.isEmpty() ? QFileInfo(job.path).absoluteFilePath()
                                                    : absoluteFolder + job.path.sliced(folder.size()),
                                   lookedAt);
        if (job.before && job.after && job.after->SameCards(*job.before)) {
            auto kept = std::make_shared<CardFile>(*job.before);
            kept->stamp = job.after->stamp;
            kept->stamp.Confirm(job.before->stamp);
            job.after = std::move(kept);
            job.sameCards = true;
        }
    };
    // The names come in reading order: a listing of the whole book, which holds all its files,
    // meets them by walking along; a few changed files are looked up.
    const bool walk = names.size() >= qsizetype(m_files.size()) / 16;
    QList<Job> jobs;
    jobs.reserve(names.size());
    auto at = m_files.begin();
    for (const FileKey& name : names) {
        if (walk) {
            while (at != m_files.end() && at->first < name)
                ++at;
        } else {
            at = m_files.lower_bound(name);
        }
        const bool kept = at != m_files.end() && at->first == name;
        jobs.append({name, PathOf(name, folder), kept ? at->second : nullptr, at, nullptr, false});
    }
    // The files are looked at and read side by side, each job keeping what it found.
    if (jobs.size() >= ParallelReadFrom) {
        WorkerThreads::Map(jobs, examine);
    } else {
        for (Job& job : jobs)
            examine(job);
    }
    std::vector<FileChange> changes;
    for (Job& job : jobs) {
        if (job.after == job.before)
            continue;
        ++m_generation;
        if (job.sameCards) {
            job.at->second = std::move(job.after);
            continue;
        }
        changes.push_back({job.before, job.after});
        if (!job.after) {
            if (job.before)
                m_files.erase(job.at);
            continue;
        }
        for (const QString& complaint : job.after->complaints)
            Complain(complaint);
        // The files before it have gone in already: the place found for it still holds.
        if (job.before)
            job.at->second = std::move(job.after);
        else
            m_files.emplace_hint(job.at, std::move(job.name), std::move(job.after));
    }
    return changes;
}

void AddressBookCards::Assemble()
{
    ++m_generation;
    m_people.clear();
    m_groups.clear();
    m_groupByName.clear();
    m_me.reset();
    m_byId.clear();
    m_repeatedIds.clear();

    // One pass over the files: the people, the user's card, the group cards, and each
    // category's cards in order, the categories in the order they first appear.
    QList<const CardFile::GroupCard*> groupCards;
    QHash<QString, qsizetype> categoryByName;
    std::vector<std::pair<QString, QList<AddressBookContactRef>>> categories;
    for (const auto& [name, file] : m_files) {
        m_people.append(file->contacts);
        if (!m_me)
            m_me = file->me;
        for (const CardFile::GroupCard& card : file->groupCards)
            groupCards.append(&card);
        for (qsizetype i = 0; i < file->contacts.size(); ++i) {
            for (const QString& category : file->categories[i]) {
                auto found = categoryByName.constFind(category);
                if (found == categoryByName.cend()) {
                    categories.emplace_back(category, QList<AddressBookContactRef>());
                    found = categoryByName.insert(category, qsizetype(categories.size()) - 1);
                }
                categories[*found].second.append(file->contacts[i]);
            }
        }
    }
    m_groupCards = !groupCards.isEmpty();
    if (m_groupCards)
        IndexIds();

    // Group cards come first; a category of a group card's name joins that group. A card is
    // listed once per category it names, so only a group card (its members, and a category
    // of its name) can repeat a contact: only its members are checked for repeats.
    struct CardGroup {
        std::shared_ptr<AddressBookGroup> group;
        QSet<const AddressBookContact*> listed;

        void Add(const AddressBookContactRef& contact)
        {
            if (!contact || listed.contains(contact.get()))
                return;
            listed.insert(contact.get());
            group->contacts.append(contact);
        }
    };
    std::vector<CardGroup> cardGroups;
    for (const CardFile::GroupCard* card : groupCards) {
        cardGroups.push_back({std::make_shared<AddressBookGroup>(), {}});
        cardGroups.back().group->name = card->name;
        for (const QString& member : card->members)
            cardGroups.back().Add(m_byId.value(member).contact);
        if (!m_groupByName.contains(card->name))
            m_groupByName.insert(card->name, m_groups.size());
        m_groups.append(cardGroups.back().group);
    }
    for (auto& [name, contacts] : categories) {
        const auto card = m_groupByName.constFind(name);
        if (card != m_groupByName.cend()) {
            for (const AddressBookContactRef& contact : std::as_const(contacts))
                cardGroups[std::size_t(*card)].Add(contact);
            continue;
        }
        auto group = std::make_shared<AddressBookGroup>();
        group->name = name;
        group->contacts = std::move(contacts);
        m_groupByName.insert(name, m_groups.size());
        m_groups.append(group);
    }
}

// A large book changes a card or two at a time; putting it all together again would visit
// every file, card and category, far from each other in memory, for each change. When the
// changed files keep their number of cards, their categories and whether they hold the user's
// own card, and no file holds a group card (whose members, found by UID, could move with any
// change), every card keeps its place in People and in its groups: the new cards take the old
// ones' places there, found by comparing pointers alone, and groups without a changed card stay
// the very same objects, which lets readers see at once that they did not change. What readers
// hold is never changed: lists are copied before they are written and changed groups are new.
bool AddressBookCards::AssembleChanges(const std::vector<FileChange>& changes)
{
    if (changes.empty())
        return true;
    if (m_groupCards)
        return false;
    ++m_generation;
    using Pointer = const AddressBookContact*;
    struct Replaced {
        Pointer first; // the first of the file's old cards, where they begin in m_people
        const CardFile* after;
        qsizetype at = -1;
    };
    std::vector<Replaced> files;
    // The old and new card by the group of each category a changed card names, by group.
    std::map<qsizetype, std::vector<std::pair<Pointer, AddressBookContactRef>>> touched;
    for (const FileChange& change : changes) {
        const CardFile* before = change.before.get();
        const CardFile* after = change.after.get();
        if (!before || !after || before->contacts.size() != after->contacts.size()
            || !before->groupCards.isEmpty() || !after->groupCards.isEmpty() || !before->me != !after->me
            || before->categories != after->categories)
            return false;
        if (before->contacts.isEmpty())
            continue;
        files.push_back({before->contacts.first().get(), after});
        for (qsizetype i = 0; i < after->contacts.size(); ++i) {
            for (const QString& category : after->categories[i]) {
                const auto group = m_groupByName.constFind(category);
                if (group == m_groupByName.cend())
                    return false;
                touched[*group].emplace_back(before->contacts[i].get(), after->contacts[i]);
            }
        }
    }
    const auto byFirst = [](const Replaced& file, Pointer contact) { return file.first < contact; };
    std::sort(files.begin(), files.end(), [](const Replaced& a, const Replaced& b) { return a.first < b.first; });
    std::size_t found = 0;
    const AddressBookContactRef* people = m_people.constData();
    for (qsizetype i = 0; i < m_people.size() && found < files.size(); ++i) {
        const auto file = std::lower_bound(files.begin(), files.end(), people[i].get(), byFirst);
        if (file != files.end() && file->first == people[i].get()) {
            file->at = i;
            ++found;
        }
    }
    if (found != files.size())
        return false;

    for (const Replaced& file : files)
        std::copy(file.after->contacts.cbegin(), file.after->contacts.cend(), m_people.begin() + file.at);
    const auto byOld = [](const std::pair<Pointer, AddressBookContactRef>& entry, Pointer contact) {
        return entry.first < contact;
    };
    for (auto& [index, replacements] : touched) {
        std::sort(replacements.begin(), replacements.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const AddressBookGroup& old = *m_groups.at(index);
        auto group = std::make_shared<AddressBookGroup>();
        group->name = old.name;
        group->contacts = old.contacts;
        for (qsizetype i = 0; i < old.contacts.size(); ++i) {
            const Pointer contact = old.contacts.at(i).get();
            const auto entry = std::lower_bound(replacements.cbegin(), replacements.cend(), contact, byOld);
            if (entry != replacements.cend() && entry->first == contact)
                group->contacts[i] = entry->second;
        }
        m_groups[index] = std::move(group);
    }
    for (const FileChange& change : changes) {
        if (m_me && m_me == change.before->me) {
            m_me = change.after->me;
            break;
        }
    }
    m_byId.clear();
    m_repeatedIds.clear();
    return true;
}

void AddressBook::Watch()
{
    if (m_watch) {
        // A watch may be replaced while it announces a change; it goes once that is over.
        m_watch->disconnect(this);
        m_watch.release()->deleteLater();
    }
    // The new watch sees no collection until the next listing finds them.
    m_collections.clear();
    const QFileInfo info(m_path);
    m_unreadable = ErrorReading(m_path);
    m_watchingFolder = m_unreadable == 0 && info.isDir();
    if (m_unreadable == 0)
        m_lookForTheBook.stop();
    else
        m_lookForTheBook.start();
    // Before the first load nobody listens yet: that load tells.
    if (m_loadedOnce)
        TellOfTheBook();
    // A single file, or a book not made yet, is seen through the folder that holds it, which
    // also sees it replaced by renaming.
    auto watch = std::make_unique<DirectoryWatch>(m_watchingFolder ? m_path : info.absolutePath());
    if (!watch->Watching())
        return;
    connect(watch.get(), &DirectoryWatch::Changed, this, &AddressBook::Changed);
    connect(watch.get(), &DirectoryWatch::MayHaveChanged, this, &AddressBook::MayHaveChanged);
    m_watch = std::move(watch);
}

void AddressBook::MayHaveChanged(const QString& name)
{
    FileKey key;
    if (m_watchingFolder) {
        const qsizetype slash = name.indexOf(u'/');
        key = slash < 0 ? FileKey{QString(), name} : FileKey{name.left(slash), name.mid(slash + 1)};
    } else if (name == QFileInfo(m_path).fileName()) {
        key = {QString(), name};
    }
    // Only what was read from a file can differ from it; anything new is announced as a change.
    if (!m_files.contains(key))
        return;
    if (!m_loaded) {
        m_changedFiles.insert(key);
        return;
    }
    if (m_changesAside || m_loadingAside) {
        // Read by a load aside, which announces it where its cards differ.
        m_changedFiles.insert(key);
        m_loaded = false;
        m_announceNextLoad = true;
        LoadAside();
        return;
    }
    // Read at once, since nothing else will tell the views: only different cards are news.
    const std::vector<FileChange> changes = ReadFiles({key}, m_folder);
    if (changes.empty())
        return;
    if (!AssembleChanges(changes))
        Assemble();
    emit Notification(DatabaseChangedNotification);
}

void AddressBook::Changed(const QString& name)
{
    if (m_watchingFolder) {
        const qsizetype slash = name.indexOf(u'/');
        if (name.isEmpty()) {
            Watch();
            m_listAll = true;
        } else if (slash >= 0) {
            const QString file = name.mid(slash + 1);
            if (!IsCardFileName(file))
                return;
            m_changedFiles.insert({name.left(slash), file});
        } else if (IsCardFileName(name)) {
            m_changedFiles.insert({QString(), name});
        } else if (m_collections.contains(name) || IsCollection(name)) {
            m_changedCollections.insert(name);
        } else {
            return;
        }
    } else {
        if (!name.isEmpty() && name != QFileInfo(m_path).fileName())
            return;
        // A book that could not be read is looked at afresh: it may be back.
        if (name.isEmpty() || m_unreadable != 0 || QFileInfo(m_path).isDir())
            Watch();
        m_listAll = true;
    }
    m_loaded = false;
    emit Notification(DatabaseChangedNotification);
}
