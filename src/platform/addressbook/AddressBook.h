#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class DirectoryWatch;

// One card of the address book, read only.
class AddressBookContact {
public:
    struct Phone {
        QString label; // "home", "work", "mobile", "main", "fax" …; the same when localized
        QString value; // the number as stored

        bool operator==(const Phone& other) const = default;
    };

    QString firstName, middleName, lastName, companyName;
    QList<Phone> phones;
    // The card's UID; for a card without one (madeId), an ID made from its file and name: it
    // stays the same when other cards come, go or move, namesakes without a UID among them,
    // and when the card's numbers are edited; it changes when the card is renamed. Namesakes
    // without a UID in one file share it.
    QString uniqueId;
    bool madeId = false;
    // The vCard file the card was read from.
    QString sourceFile;
    // An exported file may hold several cards of one UID, versions of one card written by
    // exports and merged syncs in any order, each a card of its own: how many its file held
    // when it was read, this one included, and how many of those bore its name (SameName).
    // The cards of a file without a UID count as cards of one UID here. What tells a card
    // from the others at a dial is what it holds, never where it stood.
    qint32 versionsInFile = 1;
    qint32 namesakesInFile = 1;
    // Bit 0 set: the card is shown as a company (X-ABShowAs:COMPANY, or KIND:org).
    std::optional<qint32> personFlags;

    // A named value of the card: "ABPersonFlags" gives personFlags; any other name, or a
    // card without the value, gives an invalid QVariant.
    QVariant Value(const QString& name) const;

    // Whether other bears this card's name: its first, middle and last names and company.
    bool SameName(const AddressBookContact& other) const;
    // Whether other is of this card's UID: both bear that UID, or neither has one.
    bool SameUid(const AddressBookContact& other) const;
    // Whether other holds what this card holds (its UID, name, numbers and kind), wherever
    // either was read from.
    bool SameContent(const AddressBookContact& other) const;
    // What tells the card from the book's others as far as a listing of the book can: its UID,
    // its file and, where that file holds other cards of its UID, its name; for a card without
    // a UID, its made ID, file and numbers (namesakes without a UID in one file share the ID). Two collections synced from one account hold cards of one
    // UID, and so does an export that holds versions of a card; each is a card of its own, with
    // numbers of its own.
    QString Identity() const;

    bool operator==(const AddressBookContact& other) const = default;
};
using AddressBookContactRef = std::shared_ptr<const AddressBookContact>;

// A group of the address book: a group card (KIND:group with MEMBER) or a category
// (CATEGORIES) that cards share; a group card and a category of the same name are one group.
class AddressBookGroup {
public:
    QString name;
    QList<AddressBookContactRef> contacts; // as listed, without repeats
};
using AddressBookGroupRef = std::shared_ptr<const AddressBookGroup>;

// What the address book has read and put together at one load: its files with what each gave,
// and the cards, groups and user's card made of them. Only AddressBook uses it: a load aside
// works on a copy of it, which the book takes in place of its own, whole, when the load is
// over, so that readers get the cards of one load or of the next, never a part of one.
class AddressBookCards {
public:
    struct CardFile;
    // A card file by its collection (empty for the folder's own files, and for a book that
    // is one file) and its name; in reading order, the folder's own files first.
    struct FileKey {
        QString collection;
        QString name;

        bool operator<(const FileKey& other) const
        {
            if (const int order = collection.compare(other.collection))
                return order < 0;
            return name < other.name;
        }
        bool operator==(const FileKey& other) const = default;
        friend size_t qHash(const FileKey& key, size_t seed) { return qHashMulti(seed, key.collection, key.name); }
    };
    // A file read again whose content differs from what was read before; null where the file
    // was not in the book before (before) or has left it (after).
    struct FileChange {
        std::shared_ptr<const CardFile> before, after;
    };

    // A card as the book holds it, and the file it was read from.
    struct Record {
        AddressBookContactRef contact;
        FileKey file;
    };

    explicit AddressBookCards(const QString& path) : m_path(path) {}

    // Reads the files of those names, as they were listed (every file of the book where
    // listedAll, the others leaving it), and puts the cards together again; gives what changed.
    std::vector<FileChange> Take(const QList<FileKey>& names, const QString& folder, bool listedAll);
    std::vector<FileChange> ReadFiles(const QList<FileKey>& names, const QString& folder);
    // The path of a file of the book, in the folder of the last load.
    QString PathOf(const FileKey& key, const QString& folder) const;
    void Assemble();
    // Puts the changed files' new cards in the place of their old ones where that gives what
    // Assemble would; false, with nothing changed, where it would not.
    bool AssembleChanges(const std::vector<FileChange>& changes);
    // Fills m_byId, the first card of each UID, and m_repeatedIds, the others, when they
    // are first needed after a load.
    void IndexIds();
    // A card of that UID read from sourceFile, or null (IndexIds first).
    const Record* FindIn(const QString& uniqueId, const QString& sourceFile) const;
    // The book's file that listed was read from, where it holds cards of listed's UID (cards
    // without a UID, for a card without one, whatever their IDs are now); null where none
    // does (IndexIds first).
    const FileKey* FileOfCard(const AddressBookContact& listed) const;

    QString m_path;
    // The files of the book, in reading order, with what was read from each.
    std::map<FileKey, std::shared_ptr<const CardFile>> m_files;
    QList<AddressBookContactRef> m_people;
    QList<AddressBookGroupRef> m_groups;
    // Where the group of each name is in m_groups (the first, if two share a name).
    QHash<QString, qsizetype> m_groupByName;
    bool m_groupCards = false; // some file holds a group card
    AddressBookContactRef m_me;
    QHash<QString, Record> m_byId;
    // The cards of a UID that another card before them holds too: few in any book.
    QMultiHash<QString, Record> m_repeatedIds;
    // Counts the changes to what was read and put together, so that a load aside knows
    // whether the book it started from is still the book's.
    quint64 m_generation = 0;
};

// The user's address book: vCard files, read only. It is a .vcf file or a folder, at
// $TELVANTA_ADDRESS_BOOK, else at GenericDataLocation/contacts. A folder's .vcf files are
// read in name order, then those of its collections, the subfolders one level down as vdir
// tools (khard, vdirsyncer) keep them, in name order too; hidden subfolders and anything
// deeper are left alone. The cards are read when first asked for; after a change only the
// files that changed, and the collections that came or went, are read again, the others'
// cards are kept. Every change is
// announced as "ABDatabaseChangedNotification". Files that are not regular files, cannot be
// read or hold no card are reported on standard error. Changes are seen through inotify;
// folders it cannot watch, at the system's limits, and folders on a network or FUSE file
// system, where it sees only this computer's changes, are looked at again every so often
// (DirectoryWatch), which is said once, on standard error and through Notice. A book that
// cannot be read, or is gone, is looked for every so often until it is back, which is said
// when it happens, on standard error and through Notice, with the reason.
class AddressBook : public QObject, private AddressBookCards {
    Q_OBJECT
public:
    static inline const QString DatabaseChangedNotification =
        QStringLiteral("ABDatabaseChangedNotification");

    explicit AddressBook(const QString& path);
    ~AddressBook() override;

    QString Path() const;
    QList<AddressBookContactRef> People();
    // In reading order: group cards first, then categories by their first appearance.
    QList<AddressBookGroupRef> Groups();
    // The user's own card: the first card marked X-TELVANTA-ME (value not 0/false/no).
    AddressBookContactRef Me();
    // The first card of that UID, in reading order.
    AddressBookContactRef RecordForUniqueId(const QString& uniqueId);
    // How long a dial waits at most for a card's file to be read: a file system whose server
    // does not answer holds a read in the kernel for as long as it likes.
    static constexpr std::chrono::seconds CardReadTimeLimit{5};
    // What the read of a card's file for a dial found.
    struct CardNow {
        // The cards of its UID that its file holds now, in the file's order, as far as the
        // read went: up to one that holds what the card listed held, else to the file's end.
        // For a card without a UID, the file's cards without one. Empty where the book has no
        // such card in that file, or the file is gone, cannot be read or no longer holds one:
        // the card is never looked for elsewhere. (Their versionsInFile and namesakesInFile
        // are left as for a single card, and a card without a UID is given no ID: what a dial
        // weighs is what the listing knew.)
        QList<AddressBookContactRef> versions;
        // False where the read did not end within CardReadTimeLimit (the file system does not
        // answer): nothing is known of the card.
        bool answered = true;
    };
    // The cards of the UID of listed (a card as a row or a menu item listed it) in its file
    // (of a card without a UID, the file's cards without one),
    // as the file holds them now, for a dial, handed to done on this thread from its event
    // loop (never from within this call, nor once the book is gone). The file is read again on
    // a thread aside, whatever its stamp says (where a network or FUSE file system keeps
    // attributes for a while, opening the file is what makes it ask the server again), and
    // only as far as a card unchanged from listed, where there is one: a file of any size then
    // takes no longer than the cards before it; else whole, since any of its cards may be the
    // listed one edited. Where the cards are not as the book holds them, the file is read again
    // whole at the next load, and a change is announced. The rest of the book waits for its
    // next look.
    void RecordFromItsFile(const AddressBookContactRef& listed, std::function<void(const CardNow&)> done);

    // Where the address book is looked for.
    static QString DefaultPath();
    // The address book of this run, made from DefaultPath when first asked for.
    static AddressBook& Current();
    // Tests put an address book of their own in place; nullptr goes back to the default.
    static void Install(std::unique_ptr<AddressBook> book);

    // Looks at once at the folders that inotify does not watch, and at a book that cannot be
    // read, rather than when their time comes, and announces what changed in them (nothing
    // to look at where every folder is watched and the book can be read).
    void LookAgain();

    // From the next load on, a load runs aside: a reader asking while changes wait starts it
    // (LoadAside) and gets the cards of the last load meanwhile. The first load is waited
    // for, as the book has nothing to give before it.
    void TakeChangesAside();
    // Whether the cards given are those of every change seen so far, no load waiting or
    // running aside.
    bool UpToDate() const;
    // Reads what changed and puts the cards together again on a kept worker thread while this
    // thread goes on; its cards take the place of the last load's whole when it is over, and
    // LoadedAside is raised. Nothing more where a load runs aside already: it raises
    // LoadedAside, and the changes seen meanwhile wait for the next load. Where the book
    // changed here meanwhile (a dial read a card's file), the load is dropped and its changes
    // wait for the next one.
    void LoadAside();

signals:
    // Raised on the main thread for each change of the files.
    void Notification(const QString& name);
    // What the user is told of the book, as standard error says it too: once, when the book
    // is read and some of its folders are looked at again every so often rather than watched
    // by inotify (how many and why); when the book cannot be read (why), and when it can
    // again.
    void Notice(const QString& text);
    // A load aside is over (LoadAside), its cards given from now on or, where it was dropped,
    // the last load's still.
    void LoadedAside();

private:
    void Load();
    // A card read from its file for a dial (null: not there) is not the one the book holds:
    // that file is read again whole at the next load, and a change is announced.
    void CardNotAsHeld(const FileKey& key, const std::shared_ptr<const CardFile>& before);
    // Lists the files to read at this load and marks the book up to date; listedAll tells
    // whether they are all of the book's.
    QList<FileKey> NamesToRead(bool& listedAll);
    // Whether the folder's entry of that name is a collection now.
    bool IsCollection(const QString& name) const;
    // Takes the entries of those names as collections, or no longer, as they are now, and
    // gives the card files of those that are. Each is watched before it is listed, so that
    // no file added meanwhile goes unseen.
    QList<FileKey> ListCollections(const std::set<QString>& collections);
    void Watch();
    void Changed(const QString& name);
    // A file that may have changed though its size and times are as before: it is read again
    // now where it was read from a stamp that proved nothing, and a change is announced.
    void MayHaveChanged(const QString& name);
    // Says once that some folders are looked at again every so often.
    void TellOfTheWatchLimit();
    // Looks, on a thread aside, whether the book that could not be read can be now.
    void LookForTheBook();
    // The book can be read again (or is there at last): it is watched and read again whole.
    void BookBack();
    // Says once that the book cannot be read, and why, and once that it can again.
    void TellOfTheBook();
    void Tell(const QString& text);

    // The folder the book's files were read from at the last load; empty for a book that is
    // one file.
    QString m_folder;
    bool m_loaded = false;
    // Every file is listed and compared again at the next load, not only the changed ones.
    bool m_listAll = true;
    std::set<FileKey> m_changedFiles;
    std::set<QString> m_changedCollections;
    // The collections found at the last listing, each watched.
    std::set<QString> m_collections;
    std::unique_ptr<DirectoryWatch> m_watch;
    bool m_watchingFolder = false;
    bool m_toldOfTheWatchLimit = false;
    // While the book cannot be read (or is not there), it is looked for again every
    // DirectoryWatch::LookAgainInterval, whatever watches its parent folder: a file system
    // mounted again on the book's folder, or a link's target made, makes no event there.
    QTimer m_lookForTheBook;
    bool m_lookingForTheBook = false;
    // Why the book could not be read at the last Watch (errno), 0 where it could.
    int m_unreadable = 0;
    // The user was told that the book cannot be read, and not yet that it can again.
    bool m_toldUnreadable = false;
    // The book was there at a load in this run, so its going away is worth telling.
    bool m_wasRead = false;
    // A load has run, so the program listens to Notice.
    bool m_loadedOnce = false;
    // Loads after the first run aside (TakeChangesAside).
    bool m_changesAside = false;
    bool m_loadingAside = false;
    // Files that may have changed without a change being announced wait for the next load:
    // it announces what it finds changed.
    bool m_announceNextLoad = false;
};
