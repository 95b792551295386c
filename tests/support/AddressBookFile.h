#pragma once

#include "platform/AddressBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Writes cards into book.vcf in dir and makes that one file the address book. Fails the
// test where the file cannot be written; call it under ASSERT_NO_FATAL_FAILURE to stop there.
inline void InstallAddressBookFile(const QTemporaryDir& dir, const QByteArray& cards)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("book.vcf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cards);
    file.close();
    AddressBook::Install(std::make_unique<AddressBook>(path));
}

// A card of the UID "dana", as one contact kept in two synced collections, or twice in one
// export, is held: the cards share the UID and differ in name and number.
inline QByteArray DanaCard(const QByteArray& name, const QByteArray& number)
{
    return "BEGIN:VCARD\nVERSION:3.0\nUID:dana\nN:" + name + ";Dana;;;\nTEL;TYPE=CELL:" + number + "\nEND:VCARD\n";
}
