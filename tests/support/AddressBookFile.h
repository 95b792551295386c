#pragma once

#include "platform/addressbook/AddressBook.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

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
// export, is held: the cards share the UID and differ in name and number. more goes in before
// the card's end.
inline QByteArray DanaCard(const QByteArray& name, const QByteArray& number, const QByteArray& uid = "dana",
                           const QByteArray& more = {})
{
    return "BEGIN:VCARD\nVERSION:3.0\nUID:" + uid + "\nN:" + name + ";Dana;;;\nTEL;TYPE=CELL:" + number + "\n" + more
           + "END:VCARD\n";
}

// A version of the card of UID "dana-1", of which one export holds several, as address-book
// exports and merged syncs write them; each stands in the group "Family".
inline QByteArray DanaVersion(const QByteArray& name, const QByteArray& number)
{
    return DanaCard(name, number, "dana-1", "CATEGORIES:Family\n");
}

// The export as the program lists it: Dana Ann, Dana Bea and Dana Cy, in that order.
inline QByteArray DanaExport()
{
    return DanaVersion("Ann", "+99 111 1111") + DanaVersion("Bea", "+99 222 2222") + DanaVersion("Cy", "+99 333 3333");
}

// The export rewritten by a sync between the listing and a dial of the version chosen (by its
// last name), and what that dial must dial: the number shown, where the chosen version still
// holds it, wherever the version stands; empty where no version is the one chosen or it no
// longer holds the number shown (an edited number was never shown), and nothing may be dialled.
struct DanaRewrite {
    const char* what;
    QByteArray after;
    QByteArray chosen;
    QString shown; // its number as listed
    QString dialled;
};

inline QList<DanaRewrite> DanaRewrites()
{
    const QByteArray ann = DanaVersion("Ann", "+99 111 1111");
    const QByteArray bea = DanaVersion("Bea", "+99 222 2222");
    const QByteArray cy = DanaVersion("Cy", "+99 333 3333");
    const QByteArray beaEdited = DanaVersion("Bea", "+99 222 9999");
    return {
        {"the versions in another order", bea + ann + cy, "Bea", "+99 222 2222", "+99 222 2222"},
        {"the versions in another order, the first chosen", bea + ann + cy, "Ann", "+99 111 1111", "+99 111 1111"},
        {"an earlier version dropped", bea + cy, "Bea", "+99 222 2222", "+99 222 2222"},
        {"a later version chosen after an earlier one was dropped", bea + cy, "Cy", "+99 333 3333", "+99 333 3333"},
        {"the chosen version's number edited", ann + beaEdited + cy, "Bea", "+99 222 2222", ""},
        {"the chosen version's number edited, the versions in another order", beaEdited + cy + ann, "Bea",
         "+99 222 2222", ""},
        {"the chosen version renamed", ann + DanaVersion("Bee", "+99 222 2222") + cy, "Bea", "+99 222 2222",
         "+99 222 2222"},
        {"the chosen version dropped", ann + cy, "Bea", "+99 222 2222", ""},
        {"the chosen version renamed and its number edited", ann + DanaVersion("Bee", "+99 222 9999") + cy, "Bea",
         "+99 222 2222", ""},
        {"two versions of the chosen name, neither as it was", ann + beaEdited + DanaVersion("Bea", "+99 222 8888") + cy,
         "Bea", "+99 222 2222", ""},
    };
}

// A card of Dana's without a UID, as phone exports and many web exports write them, in the
// group "Family".
inline QByteArray DanaWithoutUid(const QByteArray& name, const QByteArray& number)
{
    return "BEGIN:VCARD\nVERSION:3.0\nN:" + name + ";Dana;;;\nTEL;TYPE=CELL:" + number
           + "\nCATEGORIES:Family\nEND:VCARD\n";
}

// The file without UIDs as the program lists it: Dana Ann, then Dana Bea.
inline QByteArray DanasWithoutUid()
{
    return DanaWithoutUid("Ann", "+99 111 1111") + DanaWithoutUid("Bea", "+99 222 2222");
}

// That file rewritten by a sync between the listing and a dial, as DanaRewrites: a card
// without a UID is found among its file's cards by what it holds, never by where it stood,
// and no ID the program made tells it.
inline QList<DanaRewrite> DanaRewritesWithoutUid()
{
    const QByteArray al = DanaWithoutUid("Al", "+99 333 3333");
    const QByteArray ann = DanaWithoutUid("Ann", "+99 111 1111");
    const QByteArray bea = DanaWithoutUid("Bea", "+99 222 2222");
    return {
        {"a card inserted before them", al + ann + bea, "Bea", "+99 222 2222", "+99 222 2222"},
        {"a card inserted before them, the first chosen", al + ann + bea, "Ann", "+99 111 1111", "+99 111 1111"},
        {"the two in the other order", bea + ann, "Bea", "+99 222 2222", "+99 222 2222"},
        {"the two in the other order, the first chosen", bea + ann, "Ann", "+99 111 1111", "+99 111 1111"},
        {"the chosen card's number edited, a card inserted before", al + ann + DanaWithoutUid("Bea", "+99 222 9999"),
         "Bea", "+99 222 2222", ""},
        {"a card of the chosen name added before it", DanaWithoutUid("Bea", "+99 222 7777") + ann + bea, "Bea",
         "+99 222 2222", "+99 222 2222"},
        {"the chosen card renamed, the two in the other order", DanaWithoutUid("Bee", "+99 222 2222") + ann, "Bea",
         "+99 222 2222", "+99 222 2222"},
        {"the chosen card dropped, a card inserted before", al + ann, "Bea", "+99 222 2222", ""},
        {"the chosen card renamed and its number edited", ann + DanaWithoutUid("Bee", "+99 222 9999"), "Bea",
         "+99 222 2222", ""},
        {"the chosen card alone left, renamed and its number edited", DanaWithoutUid("Zed", "+99 999 9999"), "Ann",
         "+99 111 1111", ""},
    };
}

// Each rewrite of Dana's files: of the export of versions of one UID, and of the file of cards
// without a UID, with that file as the program lists it.
struct DanaFileRewrite {
    std::string what; // the file's kind and the rewrite
    QByteArray listed;
    DanaRewrite rewrite;
};

inline QList<DanaFileRewrite> DanaFileRewrites()
{
    QList<DanaFileRewrite> rewrites;
    for (const DanaRewrite& rewrite : DanaRewrites())
        rewrites.append({std::string("versions of one UID: ") + rewrite.what, DanaExport(), rewrite});
    for (const DanaRewrite& rewrite : DanaRewritesWithoutUid())
        rewrites.append({std::string("cards without a UID: ") + rewrite.what, DanasWithoutUid(), rewrite});
    return rewrites;
}
