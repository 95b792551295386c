/*
 * Reads contacts and groups from a vCard file or a folder of them and answers queries about them.
 * Nothing is read until the first query: each query calls Load, which does its work once and then
 * returns at once until m_loaded is cleared. The file watcher clears it through Changed, which
 * then notifies listeners, so that the next query reads the files again. One shared address book
 * is made on demand by Current or replaced through Install.
 */
#include "platform/AddressBook.h"

#include "platform/VCardReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>

namespace {

// Larger files are not address books this program can show.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// Names the cards that carry no UID, from their file and position, the same in every run.
const QUuid DerivedIdNamespace(QStringLiteral("{5b0f3f1e-6d8c-4a57-9a47-2a4f7d0c9e31}"));

// Returns the owning pointer by reference, so that Current can fill it and Install can replace it.
// Replacing destroys the previous book, which ends the life of references Current gave out before.
std::unique_ptr<AddressBook>& Installed()
{
    static std::unique_ptr<AddressBook> book;
    return book;
}

void Complain(const QString& text)
{
    std::fprintf(stderr, "Telvanta: %s\n", qPrintable(text));
}

// A folder gives the matching files directly inside it, sorted by name, which fixes the order of
// the contacts; a single file is taken whatever its extension; a missing path gives an empty list.
QFileInfoList CardFiles(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QDir(path).entryInfoList({QStringLiteral("*.vcf")}, QDir::Files | QDir::Readable | QDir::Hidden,
                                        QDir::Name);
    if (info.exists())
        return {info};
    return {};
}

// No value means the file was refused or could not be opened, which has then been reported; an
// empty file gives an empty array instead.
std::optional<QByteArray> ReadFile(const QFileInfo& info)
{
    QFile file(info.filePath());
    // Checked before opening, so that an oversized file is never loaded into memory. A file of
    // exactly 67108864 bytes is still read.
    if (info.size() > MaxFileSize) {
        Complain(QStringLiteral("cannot read the address book file %1: it is larger than %2 bytes")
                     .arg(info.filePath())
                     .arg(MaxFileSize));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Complain(QStringLiteral("cannot read the address book file %1: %2").arg(info.filePath(), file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

std::shared_ptr<AddressBookContact> MakeContact(const VCardReader::Card& card, const QString& derivedId,
                                                const QString& sourceFile)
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
        // "Anna Maria Berg" becomes first name "Anna Maria" and last name "Berg"; a single word
        // such as "Anna" becomes the first name alone. A formatted name equal to the company is
        // not split, as it names no person.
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
    contact->uniqueId = card.uid.isEmpty() ? derivedId : card.uid;
    contact->sourceFile = sourceFile;
    // Left unset for a card that is not a company's, so that Value then returns an invalid
    // QVariant rather than 0.
    if (card.isCompany)
        contact->personFlags = 1;
    return contact;
}

} // namespace

QVariant AddressBookContact::Value(const QString& name) const
{
    if (name == u"ABPersonFlags" && personFlags)
        return *personFlags;
    return {};
}

AddressBook::AddressBook(const QString& path) : m_path(path)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &AddressBook::Changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &AddressBook::Changed);
    Watch();
}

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

// Searches in reading order, so that the first contact wins where two share an id, the same one
// Load picks for group members. Null if none matches.
AddressBookContactRef AddressBook::RecordForUniqueId(const QString& uniqueId)
{
    Load();
    for (const AddressBookContactRef& contact : m_people)
        if (contact->uniqueId == uniqueId)
            return contact;
    return nullptr;
}

QString AddressBook::DefaultPath()
{
    // A variable that is set but empty counts as not set here.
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
    if (m_loaded)
        return;
    // Set before reading, so that a missing or unreadable book is reported once and not again at
    // every query; only Changed allows another read.
    m_loaded = true;
    m_people.clear();
    m_groups.clear();
    m_me.reset();

    // Without the variable a missing book is simply an empty one and nothing is reported.
    if (!QFileInfo::exists(m_path) && qEnvironmentVariableIsSet("TELVANTA_ADDRESS_BOOK"))
        Complain(QStringLiteral("the address book %1 does not exist").arg(m_path));

    struct GroupCard {
        QString name;
        QStringList members;
    };
    QList<GroupCard> groupCards;
    QList<std::pair<AddressBookContactRef, QStringList>> categorised;
    for (const QFileInfo& info : CardFiles(m_path)) {
        const std::optional<QByteArray> data = ReadFile(info);
        if (!data)
            continue;
        const QList<VCardReader::Card> cards = VCardReader::Read(*data);
        // A file that is empty or holds only white space is accepted in silence.
        if (cards.isEmpty() && !data->trimmed().isEmpty())
            Complain(QStringLiteral("no vCard found in the address book file %1").arg(info.filePath()));
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const VCardReader::Card& card = cards[i];
            if (card.isGroup) {
                groupCards.append({card.formattedName.isEmpty() ? card.lastName : card.formattedName,
                                   card.members});
                continue;
            }
            // A name-based UUID gives the same id for the same file path and position: the third
            // card of a file is hashed with "#2" after the path. Group cards count in the position
            // too. Moving the file, or inserting a card before this one, therefore changes the id.
            const QString derivedId =
                QUuid::createUuidV5(DerivedIdNamespace, info.absoluteFilePath() + u'#' + QString::number(i))
                    .toString(QUuid::WithoutBraces)
                    .toUpper();
            AddressBookContactRef contact = MakeContact(card, derivedId, info.absoluteFilePath());
            m_people.append(contact);
            // The first card marked as the user's own wins; later ones stay ordinary contacts.
            if (card.isMe && !m_me)
                m_me = contact;
            if (!card.categories.isEmpty())
                categorised.append({contact, card.categories});
        }
    }

    // Members can be resolved only now that all files are read, as a group card may name contacts
    // from a later file.
    QHash<QString, AddressBookContactRef> byId;
    for (const AddressBookContactRef& contact : m_people)
        if (!byId.contains(contact->uniqueId))
            byId.insert(contact->uniqueId, contact);

    QList<std::shared_ptr<AddressBookGroup>> groups;
    QHash<QString, std::shared_ptr<AddressBookGroup>> byName;
    // Skips a member id that matched no contact, which arrives as null, and a contact already in
    // the group, for instance one named both by the group card and by its own category.
    auto addMember = [](AddressBookGroup& group, const AddressBookContactRef& contact) {
        if (contact && !group.contacts.contains(contact))
            group.contacts.append(contact);
    };
    for (const GroupCard& card : groupCards) {
        auto group = std::make_shared<AddressBookGroup>();
        group->name = card.name;
        for (const QString& member : card.members)
            addMember(*group, byId.value(member));
        groups.append(group);
        // Group cards of the same name each stay a group of their own, but categories of that name
        // go to the first.
        if (!byName.contains(card.name))
            byName.insert(card.name, group);
    }
    // Runs after the group cards, so that a category joins an existing group: with a group card
    // "Family", a contact in "Family" and "Work" is added to the first and starts a new group
    // "Work".
    for (const auto& [contact, categories] : categorised) {
        for (const QString& category : categories) {
            std::shared_ptr<AddressBookGroup> group = byName.value(category);
            if (!group) {
                group = std::make_shared<AddressBookGroup>();
                group->name = category;
                groups.append(group);
                byName.insert(category, group);
            }
            addMember(*group, contact);
        }
    }
    for (const auto& group : groups)
        m_groups.append(group);
}

// Builds the watch list anew each time, because QFileSystemWatcher drops a file that was removed
// or replaced and does not pick up new files in a folder by itself. The folder reports files that
// come and go, the single files report changes to their contents.
void AddressBook::Watch()
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());

    const QFileInfo info(m_path);
    QStringList paths;
    if (info.exists()) {
        paths.append(m_path);
        if (info.isDir())
            for (const QFileInfo& file : CardFiles(m_path))
                paths.append(file.filePath());
    } else if (info.absoluteDir().exists()) {
        // Seen when the address book is made.
        paths.append(info.absolutePath());
    }
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

void AddressBook::Changed(const QString& path)
{
    // True when something changed in the parent folder while the book still does not exist: no
    // contact is affected, so no one is told. If the book itself vanished, path equals m_path and
    // listeners are notified.
    const bool waitingForBook = path != m_path && !QFileInfo(path).isFile() && !QFileInfo::exists(m_path);
    Watch();
    if (waitingForBook)
        return;
    // Cleared before the signal, so that a listener that queries the book from its handler gets
    // the new contents.
    m_loaded = false;
    emit Notification(DatabaseChangedNotification);
}
