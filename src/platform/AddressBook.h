#pragma once

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// One card of the address book, read only.
class AddressBookContact {
public:
    struct Phone {
        QString label; // "home", "work", "mobile", "main", "fax" …; the same when localized
        QString value; // the number as stored
    };

    QString firstName, middleName, lastName, companyName;
    QList<Phone> phones;
    QString uniqueId;
    // The vCard file the card was read from.
    QString sourceFile;
    // Bit 0 set: the card is shown as a company (X-ABShowAs:COMPANY, or KIND:org).
    std::optional<qint32> personFlags;

    // A named value of the card: "ABPersonFlags" gives personFlags; any other name, or a
    // card without the value, gives an invalid QVariant.
    QVariant Value(const QString& name) const;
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

// The user's address book: vCard files, read only. It is a .vcf file or a folder whose
// .vcf files are read in name order, at $TELVANTA_ADDRESS_BOOK, else at
// GenericDataLocation/contacts. The cards are read when first asked for and again after
// the files change; every change is announced as "ABDatabaseChangedNotification".
class AddressBook : public QObject {
    Q_OBJECT
public:
    static inline const QString DatabaseChangedNotification =
        QStringLiteral("ABDatabaseChangedNotification");

    explicit AddressBook(const QString& path);

    QString Path() const;
    QList<AddressBookContactRef> People();
    // In reading order: group cards first, then categories by their first appearance.
    QList<AddressBookGroupRef> Groups();
    // The user's own card: the first card marked X-TELVANTA-ME (value not 0/false/no).
    AddressBookContactRef Me();
    AddressBookContactRef RecordForUniqueId(const QString& uniqueId);

    // Where the address book is looked for.
    static QString DefaultPath();
    // The address book of this run, made from DefaultPath when first asked for.
    static AddressBook& Current();
    // Tests put an address book of their own in place; nullptr goes back to the default.
    static void Install(std::unique_ptr<AddressBook> book);

signals:
    // Raised on the main thread for each change of the files.
    void Notification(const QString& name);

private:
    void Load();
    void Watch();
    void Changed(const QString& path);

    QString m_path;
    bool m_loaded = false;
    QList<AddressBookContactRef> m_people;
    QList<AddressBookGroupRef> m_groups;
    AddressBookContactRef m_me;
    QFileSystemWatcher m_watcher;
};
