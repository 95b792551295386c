#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

// A private folder of .vcf files installed as the address book of the test; the default
// address book comes back when it ends.
class AddressBookFolder {
public:
    AddressBookFolder() { AddressBook::Install(std::make_unique<AddressBook>(dir.path())); }
    ~AddressBookFolder() { AddressBook::Install(nullptr); }

    // name may lead through subfolders ("collection/card.vcf"), which are made as needed.
    void Write(const QString& name, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(data);
    }

    QTemporaryDir dir;
};

// A card with a name, an optional company flag, categories and phones, for short fixtures.
inline QByteArray Card(const QByteArray& uid, const QByteArray& n, const QByteArray& extra = "TEL:1\n")
{
    return "BEGIN:VCARD\nVERSION:3.0\nUID:" + uid + "\nN:" + n + "\n" + extra + "END:VCARD\n";
}
