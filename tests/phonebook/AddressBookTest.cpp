/*
 * Checks how vCard files on disk become an AddressBook's people, groups and own card, and how a
 * running book follows later changes to those files. The reading tests write cards to a temporary
 * place, ask a book what it holds and compare names, ids and source files with expected ones. The
 * watching tests keep one book alive, change its files and wait for it, often through
 * SettlesOnAFreshRead, which compares it with a book newly built on the same path. Where an
 * AddressBookFolder is in scope, AddressBook::Current() answers for that folder. A watching test
 * reads the book before its change, since otherwise the result could come from a first read and
 * say nothing about the watch.
 */
#include "phonebook/AddressBookFolder.h"
#include "phonebook/AddressBookSnapshot.h"
#include "platform/addressbook/VCardReader.h"
#include "support/AddressBookFile.h"
#include "support/QtPrinters.h"
#include "support/StandardErrorCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringEncoder>
#include <algorithm>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the order of the list, so one comparison checks both which cards were read and where they
// stand. A card written as "Second;B" shows here as "Second".
QStringList Names(const QList<AddressBookContactRef>& contacts)
{
    QStringList names;
    for (const auto& contact : contacts)
        names.append(contact->lastName);
    return names;
}

// What a book holds, down to the order of groups and their members, for comparing two reads.
// Groups, the user's own card and the look-up by UID are given as places in People too, so a
// card object left over from an earlier read shows even where it reads like its successor.
QStringList Contents(AddressBook& book)
{
    // Taken once, because each place below is an index into this one list.
    const QList<AddressBookContactRef> people = book.People();
    // indexOf compares the references themselves, not the text of the cards. A card object that is
    // not in the list, or a null one, gives "@-1".
    const auto place = [&](const AddressBookContactRef& contact) {
        return u'@' + QString::number(people.indexOf(contact));
    };
    QStringList out;
    for (const auto& contact : people) {
        QStringList phones;
        for (const auto& phone : contact->phones)
            phones.append(phone.label + u'=' + phone.value);
        // The look-up by UID need not lead back to the same row: two cards sharing a UID at places
        // 0 and 1 both show "@0", as the first one answers for it.
        out.append(contact->uniqueId + u'|' + contact->lastName + u'|' + contact->firstName + u'|'
                   + phones.join(u',') + place(book.RecordForUniqueId(contact->uniqueId)));
    }
    for (const auto& group : book.Groups()) {
        QStringList members;
        for (const auto& contact : group->contacts)
            members.append(contact->lastName + place(contact));
        out.append(group->name + u':' + members.join(u','));
    }
    // A book without an own card ends in "me:@-1", so the last line is there in either case and
    // two books without one compare equal.
    out.append(QStringLiteral("me:") + (book.Me() ? book.Me()->uniqueId : QString()) + place(book.Me()));
    return out;
}

// Waits, within a short bound, until the book holds what a fresh read of its folder gives.
bool SettlesOnAFreshRead(AddressBook& book, const QString& path)
{
    // The spy serves as the way to run the event loop while waiting. A change may be announced
    // several times, or have been announced before this call, so the contents decide and not the
    // signal.
    QSignalSpy spy(&book, &AddressBook::Notification);
    for (int i = 0; i < 50; ++i) {
        // Built anew in each round, so the comparison is with the folder as it is now and not as
        // it was when waiting began.
        AddressBook fresh(path);
        if (Contents(book) == Contents(fresh))
            return true;
        // Returns early when the book announces something, otherwise after 100 ms; 50 rounds bound
        // the waiting to about 5 seconds, the reads aside.
        spy.wait(100);
    }
    return false;
}

} // namespace

TEST(AddressBookRead, FolderFilesAreReadInNameOrderAndOtherFilesIgnored)
{
    AddressBookFolder book;
    book.Write("b.vcf", Card("2", "Second;B"));
    // Written after b.vcf, with its extension in capitals, yet its two cards are expected first:
    // neither the order of writing nor the case of the extension counts.
    book.Write("a.VCF", Card("1", "First;A") + Card("", "NoUid;C"));
    // Holds a valid card, so it can be left out by its name alone and not for its contents.
    book.Write("notes.txt", Card("3", "Ignored;X"));
    EXPECT_EQ(Names(AddressBook::Current().People()), QStringList({"First", "NoUid", "Second"}));
}

TEST(AddressBookRead, CardsWithoutUidGetAStableDerivedId)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("", "One;A") + Card("", "Two;B"));
    // A second book on the same folder stands for another run of the program: it shares no objects
    // with the current one, so equal ids have to come from the files.
    AddressBook again(book.dir.path());
    const auto first = AddressBook::Current().People();
    const auto second = again.People();
    ASSERT_EQ(first.size(), 2);
    EXPECT_FALSE(first[0]->uniqueId.isEmpty());
    EXPECT_NE(first[0]->uniqueId, first[1]->uniqueId);
    EXPECT_EQ(first[0]->uniqueId, second[0]->uniqueId) << "the same file gives the same ids in every run";
    // A derived id goes through the same look-up as a written UID and gives back the very object
    // listed in People; an unknown id gives null.
    EXPECT_EQ(AddressBook::Current().RecordForUniqueId(first[1]->uniqueId), first[1]);
    EXPECT_EQ(AddressBook::Current().RecordForUniqueId("missing"), nullptr);
}

// A card without a UID is known by its file and name: the ID a row, a tray item or a recent call
// keeps for it finds that card, not another, after other cards came, went or moved in its file,
// a card of its name among them, and after its numbers were edited, and finds none once the
// card itself was renamed. Bea is listed from Dana Ann, Dana Bea.
TEST(AddressBookRead, ACardWithoutUidIsKnownByWhatItHoldsNotWhereItStands)
{
    const QByteArray al = DanaWithoutUid("Al", "+99 333 3333");
    const QByteArray ann = DanaWithoutUid("Ann", "+99 111 1111");
    const QByteArray bea = DanaWithoutUid("Bea", "+99 222 2222");
    // Each case starts from the same file of Ann and Bea and replaces it whole with the bytes in
    // after. The id taken from the first read is then looked up in what the second read gave.
    const struct {
        const char* what;
        QByteArray after;
        QString found; // the last name and number of the card Bea's ID finds; empty: none
    } cases[] = {
        {"a card inserted before them", al + ann + bea, "Bea +99 222 2222"},
        {"the two in the other order", bea + ann, "Bea +99 222 2222"},
        {"the other card dropped", bea, "Bea +99 222 2222"},
        {"its number edited", ann + DanaWithoutUid("Bea", "+99 222 9999"), "Bea +99 222 9999"},
        {"a card of its name added after it", ann + bea + DanaWithoutUid("Bea", "+99 222 7777"), "Bea +99 222 2222"},
        {"a card inserted before it and it dropped", al + ann, ""},
        {"renamed", ann + DanaWithoutUid("Bee", "+99 222 2222"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AddressBookFolder book;
        book.Write("dana.vcf", DanasWithoutUid());
        // Holds the cards of the first read past the rewrite, so their ids and identities can
        // still be compared with those of the second.
        const QList<AddressBookContactRef> listed = AddressBook::Current().People();
        ASSERT_EQ(Names(listed), QStringList({"Ann", "Bea"}));
        EXPECT_NE(listed[0]->uniqueId, listed[1]->uniqueId);
        EXPECT_NE(listed[0]->Identity(), listed[1]->Identity());
        // Hides the byte array of the same name: from here to the end of the loop bea is the card
        // as first read, not the text written to the file.
        const AddressBookContactRef& bea = listed[1];

        // Set up before the write, so an announcement made at any time after it is counted.
        QSignalSpy heard(&AddressBook::Current(), &AddressBook::Notification);
        book.Write("dana.vcf", c.after);
        // The current book learns of the rewrite through its watch, so asking it before the
        // announcement could still give the old cards.
        ASSERT_TRUE(heard.wait(5000 * TELVANTA_TEST_TIME_SCALE));
        const AddressBookContactRef found = AddressBook::Current().RecordForUniqueId(bea->uniqueId);
        // No card found becomes an empty string, which matches the cases that expect none.
        // value(0) gives an empty phone for a card without numbers instead of reading past the
        // list.
        EXPECT_EQ(found ? found->lastName + u' ' + found->phones.value(0).value : QString(), c.found);
        // The identity takes the numbers into account, the unique id does not. In the case "its
        // number edited", +99 222 2222 became +99 222 9999: the id must still find the card, but
        // its identity is not compared.
        if (found && found->phones == bea->phones)
            EXPECT_EQ(found->Identity(), bea->Identity()) << "the same key for rows and tray items";
    }

    // Two cards of one name without a UID share its ID, as versions of a card share a UID, and
    // are told by their numbers (the key of their rows and tray items), each wherever it stands.
    AddressBookFolder book;
    // Same name as bea and no UID either, so the number is all that tells the two cards apart.
    const QByteArray other = DanaWithoutUid("Bea", "+99 444 4444");
    book.Write("dana.vcf", bea + other);
    const QList<AddressBookContactRef> listed = AddressBook::Current().People();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]->uniqueId, listed[1]->uniqueId);
    EXPECT_NE(listed[0]->Identity(), listed[1]->Identity());
    book.Write("dana.vcf", other + bea);
    // Reads the swapped file directly, so this part does not depend on the watch of the current
    // book.
    AddressBook again(book.dir.path());
    const QList<AddressBookContactRef> moved = again.People();
    ASSERT_EQ(moved.size(), 2);
    for (const AddressBookContactRef& card : listed) {
        SCOPED_TRACE(card->phones.value(0).value.toStdString());
        // Neither the shared unique id nor the place in the list can pair the cards here, since
        // the two were swapped; the identity has to do it alone.
        const auto found = std::find_if(moved.cbegin(), moved.cend(), [&](const AddressBookContactRef& now) {
            return now->Identity() == card->Identity();
        });
        // Has to stop the test, because the next line dereferences the iterator.
        ASSERT_NE(found, moved.cend());
        EXPECT_EQ((*found)->phones, card->phones);
    }
}

TEST(AddressBookRead, SingleFileAndMissingPath)
{
    AddressBookFolder book;
    book.Write("one.vcf", Card("1", "Solo;S"));
    // A path may name one card file instead of a folder.
    AddressBook file(book.dir.filePath("one.vcf"));
    EXPECT_EQ(Names(file.People()), QStringList({"Solo"}));
    // A path where nothing exists gives an empty book with a null own card, not a failure.
    AddressBook missing(book.dir.filePath("nothing-here"));
    EXPECT_TRUE(missing.People().isEmpty());
    EXPECT_TRUE(missing.Groups().isEmpty());
    EXPECT_EQ(missing.Me(), nullptr);
}

TEST(AddressBookRead, UnreadableAndBrokenFilesLeaveTheOthersReadable)
{
    AddressBookFolder book;
    // The length is given because the bytes contain zeros: 2 for the mark, 1 zero, 7 letters and 1
    // zero make 11. Without it the array would end after the second byte.
    book.Write("a.vcf", QByteArray("\xff\xfe\x00garbage\x00", 11));
    book.Write("b.vcf", "BEGIN:VCARD\nN:Broken;B\nTEL:1\n"); // no END
    book.Write("c.vcf", Card("3", "Good;C"));
    QDir(book.dir.path()).mkdir("d.vcf"); // a folder named like a card file
    // The card cut off before its END line still counts, while the garbage file and the folder add
    // nothing and do not stop c.vcf from being read.
    EXPECT_EQ(Names(AddressBook::Current().People()), QStringList({"Broken", "Good"}));
}

TEST(AddressBookRead, CompanyFlagAndMe)
{
    AddressBookFolder book;
    // The second card has an empty name and is shown as a company. The third and the fourth both
    // carry the mark of the user's own card, which tests which of the two is taken.
    book.Write("a.vcf", Card("1", "Person;P") + Card("2", ";;;;", "ORG:Acme\nX-ABShowAs:COMPANY\nTEL:2\n")
                            + Card("3", "Me;M", "X-TELVANTA-ME:1\nTEL:3\n") + Card("4", "Other;O", "X-TELVANTA-ME:1\n"));
    const auto people = AddressBook::Current().People();
    ASSERT_EQ(people.size(), 4);
    EXPECT_FALSE(people[0]->Value("ABPersonFlags").isValid()) << "no flags value on a person card";
    EXPECT_EQ(people[1]->Value("ABPersonFlags").toInt(), 1);
    EXPECT_EQ(people[1]->companyName, "Acme");
    EXPECT_EQ(AddressBook::Current().Me(), people[2]) << "the first marked card is the user's own";
}

TEST(AddressBookRead, NameOnlyInFormattedName)
{
    AddressBookFolder book;
    // The three cards cover a formatted name alone, a formatted name equal to the organisation of
    // a KIND:org card, and a formatted name beside a structured one that differs from it.
    book.Write("a.vcf", "BEGIN:VCARD\nVERSION:4.0\nFN:Pizza Place\nTEL:1\nEND:VCARD\n"
                        "BEGIN:VCARD\nVERSION:4.0\nKIND:org\nFN:Acme\nORG:Acme\nTEL:2\nEND:VCARD\n"
                        "BEGIN:VCARD\nVERSION:3.0\nN:Doe;John;;;\nFN:Johnny D\nTEL:3\nEND:VCARD\n");
    const auto people = AddressBook::Current().People();
    ASSERT_EQ(people.size(), 3);
    EXPECT_EQ(people[2]->firstName, "John") << "N wins over FN";
    EXPECT_EQ(people[0]->firstName, "Pizza");
    EXPECT_EQ(people[0]->lastName, "Place") << "the last word is the last name";
    EXPECT_EQ(people[1]->firstName, "") << "the company's name is not repeated as a person's name";
    // KIND:org leads to the same flag as X-ABShowAs:COMPANY does in the test above.
    EXPECT_EQ(people[1]->Value("ABPersonFlags").toInt(), 1);
}

TEST(AddressBookGroups, FromGroupCardsAndCategoriesMerged)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("a", "Alpha;A", "TEL:1\nCATEGORIES:Golf,Friends\n") + Card("b", "Beta;B")
                            + Card("c", "Gamma;C", "CATEGORIES:Golf\n"));
    // Friends exists twice over, as this group card and as a category of Alpha. Its members are
    // named out of book order, with one unknown UID and with b repeated.
    book.Write("g.vcf", "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Friends\nMEMBER:urn:uuid:b\n"
                        "MEMBER:urn:uuid:a\nMEMBER:urn:uuid:unknown\nMEMBER:urn:uuid:b\nEND:VCARD\n"
                        "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Empty\nEND:VCARD\n");
    const auto groups = AddressBook::Current().Groups();
    QStringList names;
    for (const auto& group : groups)
        names.append(group->name);
    // Groups from group cards come first, even though a.vcf with the categories is read before
    // g.vcf. Golf, which has no card of its own, follows them, and Friends is not listed a second
    // time.
    EXPECT_EQ(names, QStringList({"Friends", "Empty", "Golf"}));
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(Names(groups[0]->contacts), QStringList({"Beta", "Alpha"}))
        << "members in card order, unknown and repeated ones left out, category adds no duplicate";
    EXPECT_TRUE(groups[1]->contacts.isEmpty());
    EXPECT_EQ(Names(groups[2]->contacts), QStringList({"Alpha", "Gamma"}));
    // Compares the references, so a copy of Alpha with equal contents would fail.
    EXPECT_EQ(groups[0]->contacts[1], AddressBook::Current().People()[0]) << "groups share the contact objects";
}

TEST(AddressBookWatch, AChangedFileIsAnnouncedAndReadAgain)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("1", "Before;B"));
    AddressBook& current = AddressBook::Current();
    // The book has to be read once before the write. Otherwise "After" below could come from a
    // first read and would not show that the change was noticed.
    EXPECT_EQ(Names(current.People()), QStringList({"Before"}));

    QSignalSpy spy(&current, &AddressBook::Notification);
    book.Write("a.vcf", Card("1", "After;A"));
    ASSERT_TRUE(spy.wait(3000));
    // The signal carries the name of the notification as its first argument.
    EXPECT_EQ(spy.first().first().toString(), "ABDatabaseChangedNotification");
    EXPECT_EQ(Names(current.People()), QStringList({"After"}));

    // A write may be announced more than once; wait for the state, within a short bound.
    book.Write("b.vcf", Card("2", "New;N"));
    const QStringList expected{"After", "New"};
    // Stops as soon as the state is right, or after 30 waits of at most 100 ms each, about 3
    // seconds. The check after the loop decides between the two.
    for (int i = 0; i < 30 && Names(current.People()) != expected; ++i)
        spy.wait(100);
    EXPECT_EQ(Names(current.People()), expected) << "a new file in the folder";
}

TEST(AddressBookWatch, ABookFileMadeLaterIsSeen)
{
    QTemporaryDir dir;
    // Only the parent folder exists at this point, so the book has to notice that a file of its
    // name appears.
    AddressBook book(dir.filePath("book.vcf"));
    EXPECT_TRUE(book.People().isEmpty());
    QSignalSpy spy(&book, &AddressBook::Notification);
    QFile file(dir.filePath("book.vcf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Card("1", "Late;L"));
    // QFile buffers what is written; closing puts the card on disk before the wait begins.
    file.close();
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_EQ(Names(book.People()), QStringList({"Late"}));
}

TEST(AddressBookWatch, WritesRenamesCreationsAndDeletionsGiveWhatAFreshReadGives)
{
    AddressBookFolder book;
    // The number is padded to two digits, c00 to c39, so name order is number order. The
    // categories G0, G1 and G2 spread over all the files, so a change to one file touches a group
    // whose other members lie elsewhere.
    for (int i = 0; i < 40; ++i)
        book.Write(QStringLiteral("c%1.vcf").arg(i, 2, 10, QChar(u'0')),
                   Card(QByteArray::number(i), "Name" + QByteArray::number(i) + ";F",
                        "TEL:" + QByteArray::number(i) + "\nCATEGORIES:G" + QByteArray::number(i % 3) + "\n"));
    AddressBook& current = AddressBook::Current();
    ASSERT_EQ(current.People().size(), 40);
    const QDir dir(book.dir.path());

    // The changes run in this order on one folder and build on each other: "renamed in" takes the
    // c11.vcf.old that "renamed away" left. a-new.vcf sorts before c00.vcf and brings an own card,
    // so every later place in the book moves by one.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"written in place", [&] { book.Write("c05.vcf", Card("5", "Rewritten;R", "TEL:55\nCATEGORIES:G9\n")); }},
        {"renamed over",
         [&] {
             // The .part name keeps the half-way file out of the book. The system's rename then
             // replaces c07.vcf in one step, which QFile::rename would refuse because the target
             // exists.
             book.Write("tmp.part", Card("7", "Replaced;R"));
             ::rename(qPrintable(dir.filePath("tmp.part")), qPrintable(dir.filePath("c07.vcf")));
         }},
        {"created", [&] { book.Write("a-new.vcf", Card("new", "Created;C", "TEL:9\nX-TELVANTA-ME:1\n")); }},
        {"deleted", [&] { QFile::remove(dir.filePath("c10.vcf")); }},
        {"renamed away", [&] { QFile::rename(dir.filePath("c11.vcf"), dir.filePath("c11.vcf.old")); }},
        {"renamed in", [&] { QFile::rename(dir.filePath("c11.vcf.old"), dir.filePath("b11.vcf")); }},
        {"several at once",
         [&] {
             // Ten rewrites and a deletion follow without a return to the event loop, so the book
             // meets them as one burst. The new cards also drop the categories the old ones had.
             for (int i = 20; i < 30; ++i)
                 book.Write(QStringLiteral("c%1.vcf").arg(i), Card(QByteArray::number(i), "Again;A"));
             QFile::remove(dir.filePath("c31.vcf"));
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(SettlesOnAFreshRead(current, book.dir.path())) << what;
    }
}

TEST(AddressBookWatch, AFolderSwappedWholeGivesWhatAFreshReadGives)
{
    AddressBookFolder book;
    QTemporaryDir other;
    const auto name = [](int i, const char* suffix = "") {
        return QStringLiteral("c%1%2.vcf").arg(i, 2, 10, QChar(u'0')).arg(QLatin1String(suffix));
    };
    for (int i = 0; i < 60; ++i)
        book.Write(name(i), Card(QByteArray::number(i), "Old" + QByteArray::number(i) + ";O",
                                 "TEL:" + QByteArray::number(i) + "\nCATEGORIES:G" + QByteArray::number(i % 4) + "\n"));
    // The other folder shares some files with the book (the same files, linked before the book
    // is read), has others of the same names written anew, new ones between and after them,
    // and lacks the rest.
    for (int i = 0; i < 60; ++i) {
        // By the remainder of i divided by 3, a file is linked, written anew or left out, which
        // gives 20 of each.
        const QString path = QDir(other.path()).filePath(name(i));
        if (i % 3 == 0) {
            // A hard link is the same file under a second name, so the book finds it unchanged
            // after the swap although its folder is another one. link() also updates the file's
            // change time, so it has to come before the book's first read.
            ASSERT_EQ(::link(qPrintable(book.dir.filePath(name(i))), qPrintable(path)), 0);
        } else if (i % 3 == 1) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(Card(QByteArray::number(i), "New" + QByteArray::number(i) + ";N", "TEL:9\n"));
        }
        // Even numbers give names such as c00-added.vcf, which sort before c00.vcf as '-' comes
        // before '.'. Odd ones give c01b-added.vcf, which sorts after c01.vcf. New cards thus land
        // on both sides of the old ones.
        QFile added(QDir(other.path()).filePath(name(i, i % 2 ? "b" : "")).replace(".vcf", "-added.vcf"));
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
        added.write(Card("added" + QByteArray::number(i), "Added" + QByteArray::number(i) + ";A"));
    }
    AddressBook& current = AddressBook::Current();
    // The first read has to see the old folder, so it comes before the exchange.
    ASSERT_EQ(current.People().size(), 60);
    // Swaps the two folders in one step, so the book's path is at no moment missing. Afterwards
    // the path names a different directory, and a watch tied to the old directory would follow the
    // wrong one.
    ASSERT_EQ(::renameat2(AT_FDCWD, qPrintable(other.path()), AT_FDCWD, qPrintable(book.dir.path()),
                          RENAME_EXCHANGE),
              0);
    EXPECT_TRUE(SettlesOnAFreshRead(current, book.dir.path()));
    // 20 linked, 20 written anew and 60 added files with one card each; the 20 names missing from
    // the other folder are gone.
    EXPECT_EQ(current.People().size(), 100);
}

TEST(AddressBookWatch, ChangedCardsTakeTheirPredecessorsPlacesAndOtherGroupsAreKept)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("a", "Alpha;A", "TEL:1\nCATEGORIES:G1,G2\n"));
    book.Write("b.vcf", Card("b", "Beta;B", "TEL:2\nCATEGORIES:G1\n") + Card("b2", "Bravo;B", "CATEGORIES:G3\n"));
    // Names G2 twice, so a later case can show that replacing this card deals with both mentions.
    book.Write("c.vcf", Card("c", "Gamma;C", "TEL:3\nCATEGORIES:G2,G2\n"));
    book.Write("d.vcf", Card("d", "Delta;D", "TEL:4\n"));
    book.Write("e.vcf", Card("e", "Echo;E", "TEL:5\nCATEGORIES:G4\nX-TELVANTA-ME:1\n"));
    book.Write("f.vcf", Card("f", "Fox;F", "TEL:6\nCATEGORIES:G3\n"));
    book.Write("g.vcf", Card("g", "Golf;G", "TEL:7\nCATEGORIES:G5\n"));
    AddressBook& current = AddressBook::Current();
    // Seven files hold eight cards, as b.vcf has two, and the categories name G1 to G5. Reading
    // both here fixes the objects the first change starts from.
    ASSERT_EQ(current.People().size(), 8);
    ASSERT_EQ(current.Groups().size(), 5);

    // Every write changes the file's size: a rewrite of the same size within the clock's
    // granularity would not be told from the file before.
    const struct {
        const char* what;
        std::function<void()> change;
        // Where the changed cards' places are taken over: the groups holding no changed card
        // stay the same objects. Empty: the book is put together again.
        std::optional<QStringList> changedGroups;
    } changes[] = {
        {"a card's phone changed", [&] { book.Write("a.vcf", Card("a", "Alpha;A", "TEL:12\nCATEGORIES:G1,G2\n")); },
         QStringList{"G1", "G2"}},
        {"a name changed", [&] { book.Write("f.vcf", Card("f", "Foxtrot;F", "TEL:6\nCATEGORIES:G3\n")); },
         QStringList{"G3"}},
        {"a card without categories", [&] { book.Write("d.vcf", Card("d", "Delta;D", "TEL:44\n")); },
         QStringList{}},
        {"several files at once",
         [&] {
             // Alpha is in G1 and G2, Delta in no group and Golf in G5, hence the three groups
             // expected below. Alpha's number grows again, from 12 to 123, so the size differs
             // from the previous rewrite too.
             book.Write("a.vcf", Card("a", "Alpha;A", "TEL:123\nCATEGORIES:G1,G2\n"));
             book.Write("d.vcf", Card("d", "Delta;D", "TEL:444\n"));
             book.Write("g.vcf", Card("g", "Golfer;G", "TEL:7\nCATEGORIES:G5\n"));
         },
         QStringList{"G1", "G2", "G5"}},
        {"a card with a category named twice",
         [&] { book.Write("c.vcf", Card("c", "Gamma;C", "TEL:33\nCATEGORIES:G2,G2\n")); }, QStringList{"G2"}},
        {"the me card edited",
         [&] { book.Write("e.vcf", Card("e", "Echo;E", "TEL:55\nCATEGORIES:G4\nX-TELVANTA-ME:1\n")); },
         QStringList{"G4"}},
        {"categories changed", [&] { book.Write("f.vcf", Card("f", "Fox;F", "TEL:6\nCATEGORIES:G1\n")); }, {}},
        {"a card added to a file",
         [&] {
             // Keeps the two cards and adds a third, so the file has no one-to-one replacement for
             // its former cards and the cards after it move by one place.
             book.Write("b.vcf", Card("b", "Beta;B", "TEL:2\nCATEGORIES:G1\n") + Card("b2", "Bravo;B", "CATEGORIES:G3\n")
                                     + Card("b3", "Bingo;B", "CATEGORIES:G2\n"));
         },
         {}},
        {"me moving to another file",
         [&] {
             // Two files change together: the mark of the own card appears on Alpha and goes from
             // Echo. Contents includes the own card, so the wait ends only when it has moved as
             // well.
             book.Write("a.vcf", Card("a", "Alpha;A", "TEL:123\nCATEGORIES:G1,G2\nX-TELVANTA-ME:1\n"));
             book.Write("e.vcf", Card("e", "Echo;E", "TEL:5\nCATEGORIES:G4\n"));
         },
         {}},
        {"a group card added",
         [&] {
             // Names its members by UID although they come from other files, b.vcf and c.vcf.
             book.Write("h.vcf", "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Team\nMEMBER:urn:uuid:b\n"
                                 "MEMBER:urn:uuid:c\nEND:VCARD\n");
         },
         {}},
        {"a member's UID changed beside a group card",
         [&] {
             // Only the UID of Beta differs. The member b of Team now finds no card, so the group
             // in h.vcf has to shrink to Gamma although h.vcf itself was not touched.
             book.Write("b.vcf", Card("b-new", "Beta;B", "TEL:2\nCATEGORIES:G1\n")
                                     + Card("b2", "Bravo;B", "CATEGORIES:G3\n") + Card("b3", "Bingo;B", "CATEGORIES:G2\n"));
         },
         {}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Taken before the change, to compare afterwards which group objects were kept and which
        // were replaced.
        const QList<AddressBookGroupRef> before = current.Groups();
        c.change();
        EXPECT_TRUE(SettlesOnAFreshRead(current, book.dir.path()));
        // {} in the table is an optional without a value and skips the object check. QStringList{}
        // is a value, an empty list, and demands that every group is the same object as before, as
        // for Delta, who is in none.
        if (!c.changedGroups)
            continue;
        const QList<AddressBookGroupRef> after = current.Groups();
        // The groups are compared by position, which needs equal counts. It also relies on the
        // order staying as it was, which holds where no category or membership changed.
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            // A group with a changed card has to be a new object, not the old one edited, so
            // whoever still holds the old group keeps seeing what it held.
            if (c.changedGroups->contains(after[i]->name))
                EXPECT_NE(after[i], before[i]) << after[i]->name.toStdString();
            else
                EXPECT_EQ(after[i], before[i]) << after[i]->name.toStdString() << " is the same group object";
        }
    }
}

TEST(AddressBookWatch, AFolderMadeAndRemovedWhileRunning)
{
    QTemporaryDir parent;
    const QString path = parent.filePath("contacts");
    // Neither the folder nor a file in it exists yet, only the parent, and the book has to pick up
    // both as they appear.
    AddressBook book(path);
    EXPECT_TRUE(book.People().isEmpty());
    ASSERT_TRUE(QDir(parent.path()).mkdir("contacts"));
    QFile file(path + "/a.vcf");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Card("1", "Inside;I"));
    file.close();
    EXPECT_TRUE(SettlesOnAFreshRead(book, path));
    EXPECT_EQ(Names(book.People()), QStringList({"Inside"}));
    ASSERT_TRUE(QDir(path).removeRecursively());
    // A fresh book on the removed path is empty, so the wait ends once the running one has dropped
    // its card too.
    EXPECT_TRUE(SettlesOnAFreshRead(book, path));
    EXPECT_TRUE(book.People().isEmpty());
}

TEST(AddressBookRead, ManyFilesReadSideBySideKeepTheOrderOfOneByOne)
{
    AddressBookFolder book;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        // Names that sort differently by case and by length, several cards in some files.
        const QString name = QStringLiteral("%1%2.vcf").arg(i % 2 ? u'B' : u'a').arg(299 - i);
        QByteArray cards = Card(QByteArray::number(i), "P" + QByteArray::number(i) + ";X");
        // Every seventh file holds two cards, the second without a UID, so a file's cards have to
        // stay together and in their order as well.
        if (i % 7 == 0)
            cards += Card("", "Q" + QByteArray::number(i) + ";Y");
        book.Write(name, cards);
    }
    // The expected order is made without AddressBook: the folder is listed by name and each file
    // is passed to VCardReader in turn.
    QStringList files = QDir(book.dir.path()).entryList({"*.vcf"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QFile in(book.dir.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        for (const VCardReader::Card& card : VCardReader::Read(in.readAll()))
            expected.append(card.lastName);
    }
    EXPECT_EQ(Names(AddressBook::Current().People()), expected);
}

TEST(AddressBookRead, FileNamesSharingLongBeginningsAreReadInNameOrder)
{
    AddressBookFolder book;
    // Names alike far in, shorter and longer than what they share, differing only in case or
    // past their fourth differing character, and names that are not ASCII.
    QStringList names{"contact-1.vcf",     "contact-10.vcf",     "contact-0100.vcf",    "contact-01000.vcf",
                      "contact-01001.vcf", "contact-0100Z.vcf",  "contact-.vcf",        "contact-\u00e9.vcf",
                      "contact-Z.vcf",     "contact-z.vcf",      "contact-\u4e2d1.vcf", "contact-\u4e2d.vcf",
                      "contact-0100a.vcf", "contact-\U0001F600.vcf"};
    // Each card takes its file's name as last name, so the list of people can be compared directly
    // with the list of file names.
    for (qsizetype i = 0; i < names.size(); ++i)
        book.Write(names[i], Card(QByteArray::number(i), names[i].toUtf8() + ";X"));
    // QString compares by UTF-16 code units: "contact-.vcf" comes before the digits, Z before z,
    // then the accented letter, the Chinese one and last the emoji, whose first unit is a high
    // surrogate.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(AddressBook::Current().People()), names);
}

TEST(AddressBookRead, ABookGivenByARelativePathNamesItsCardsByTheirAbsolutePaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("book/team"));
    for (const char* name : {"book/a.vcf", "book/team/b.vcf"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The id of the card without a UID depends on its file, so the two books agree on it only
        // if the relative path was made absolute before the id was derived.
        file.write(Card("", "NoUid;N") + Card("u1", "Uid;U"));
    }
    const QString before = QDir::currentPath();
    // The current directory belongs to the whole process. The guard stands before the change, so a
    // failing ASSERT also puts it back, and it runs before dir is removed, as locals are destroyed
    // in reverse order.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The detour through ".." has to vanish as well, since the source files are compared with
    // plain absolute paths.
    AddressBook relative(QStringLiteral("./book/../book"));
    AddressBook absolute(QDir(dir.path()).absoluteFilePath("book"));
    const QList<AddressBookContactRef> read = relative.People();
    const QList<AddressBookContactRef> expected = absolute.People();
    ASSERT_EQ(read.size(), 4);
    ASSERT_EQ(expected.size(), 4);
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->uniqueId, expected[i]->uniqueId);
        EXPECT_EQ(read[i]->sourceFile, expected[i]->sourceFile);
    }
    // The folder's own a.vcf gives the first two cards and the file in team the last two, so
    // entries 0 and 3 cover both levels.
    EXPECT_EQ(read[0]->sourceFile, QDir(dir.path()).absoluteFilePath("book/a.vcf"));
    EXPECT_EQ(read[3]->sourceFile, QDir(dir.path()).absoluteFilePath("book/team/b.vcf"));
}

TEST(AddressBookRead, DuplicateUidsKeepEveryCard)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("same", "First;A") + Card("same", "Second;B", "TEL:2\nCATEGORIES:G\n"));
    AddressBook& current = AddressBook::Current();
    EXPECT_EQ(Names(current.People()), QStringList({"First", "Second"}));
    EXPECT_EQ(current.RecordForUniqueId("same"), current.People()[0]) << "the first card answers for its UID";
    Globals::UpdateAddressBook();
    // List 0 holds the whole book and list 1 the group G. Both cards have to come through although
    // they share one UID.
    EXPECT_EQ(Names(*Globals::Groups->Contacts(0)), QStringList({"First", "Second"}));
    EXPECT_EQ(Names(*Globals::Groups->Contacts(1)), QStringList({"Second"}));
    // These are shared by the whole process, so they are reset here and do not carry this test's
    // cards into the next one.
    Globals::Groups.reset();
    Globals::NeedUpdate = true;
}

TEST(AddressBookRead, WhatIsNotARegularReadableFileIsReportedAndSkipped)
{
    AddressBookFolder book;
    const QDir dir(book.dir.path());
    book.Write("good.vcf", Card("1", "Good;G"));
    // Opening a pipe that nobody writes to would block, and /dev/zero below has no end, so a
    // reader that just opened and read whatever is named *.vcf would hang here.
    ASSERT_EQ(::mkfifo(qPrintable(dir.filePath("pipe.vcf")), 0600), 0);
    ASSERT_EQ(::symlink(qPrintable(dir.filePath("nowhere")), qPrintable(dir.filePath("dangling.vcf"))), 0);
    ASSERT_EQ(::symlink("/dev/zero", qPrintable(dir.filePath("zero.vcf"))), 0);
    // Folders named like card files, and links to folders, are passed over without a word.
    ASSERT_TRUE(dir.mkdir("folder.vcf"));
    // The link leads back to the book's own folder. Were it followed, Good would be listed a
    // second time.
    ASSERT_EQ(::symlink(qPrintable(dir.path()), qPrintable(dir.filePath("linked.vcf"))), 0);
    book.Write("locked.vcf", Card("2", "Locked;L"));
    ::chmod(qPrintable(dir.filePath("locked.vcf")), 0);

    // Capturing starts before the first read, as the messages are expected while the folder is
    // read.
    StandardErrorCapture errors;
    const QStringList names = Names(AddressBook::Current().People());
    const QString text = errors.Text();
    // Root may read a file whatever its mode, so the file with mode 0 counts as readable when the
    // tests run as root.
    const bool root = ::geteuid() == 0;
    EXPECT_EQ(names, root ? QStringList({"Good", "Locked"}) : QStringList({"Good"}));
    for (const char* file : {"pipe.vcf", "dangling.vcf", "zero.vcf"})
        EXPECT_TRUE(text.contains(dir.filePath(file))) << file << " in: " << text.toStdString();
    EXPECT_TRUE(text.contains("not a regular file"));
    for (const char* file : {"folder.vcf", "linked.vcf"})
        EXPECT_FALSE(text.contains(dir.filePath(file))) << file << " in: " << text.toStdString();
    if (!root)
        EXPECT_TRUE(text.contains(dir.filePath("locked.vcf"))) << text.toStdString();
}

TEST(AddressBookRead, AFileOfAnySizeIsReadWhole)
{
    // An export of a few cards around 80 MB that no card keeps (a hole in the file, so the
    // disk is not filled), as photos fill a large one.
    QTemporaryDir dir;
    const QString path = dir.filePath("export.vcf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The photo's line is left open here; what follows in the file continues it until the next
    // line break.
    file.write(Card("1", "Before;B") + "BEGIN:VCARD\nVERSION:3.0\nUID:2\nN:Around;A\nPHOTO;ENCODING=b:");
    // Extends the file with a hole that reads as zero bytes, so the photo's value is close to 80
    // MB long.
    ASSERT_TRUE(file.resize(80 * 1024 * 1024));
    // resize() does not move the write position, so without this the rest would land right behind
    // the start of the photo and not at the end of the file.
    ASSERT_TRUE(file.seek(file.size()));
    // The leading line break ends the photo. The phone number after it belongs to the same card
    // and shows that reading went on behind the hole.
    file.write("\nTEL:2\nEND:VCARD\n" + Card("3", "After;C"));
    file.close();

    StandardErrorCapture errors;
    AddressBook book(path);
    const auto people = book.People();
    EXPECT_EQ(Names(people), QStringList({"Before", "Around", "After"}));
    ASSERT_EQ(people.size(), 3);
    ASSERT_EQ(people[1]->phones.size(), 1);
    EXPECT_EQ(people[1]->phones[0].value, "2");
    EXPECT_EQ(errors.Text(), "");
}

TEST(AddressBookRead, ABookPathThatIsNotARegularFileIsRefused)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("book.vcf");
    ASSERT_EQ(::mkfifo(qPrintable(fifo), 0600), 0);
    // Here the book's path itself is the pipe or the endless device, not an entry of a folder. An
    // empty list has to come back without waiting for data.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        // Made anew for each path, so the message for one cannot pass for the other's.
        StandardErrorCapture errors;
        AddressBook book(path);
        EXPECT_TRUE(book.People().isEmpty());
        EXPECT_TRUE(errors.Text().contains("not a regular file")) << path.toStdString();
    }
}

TEST(AddressBookRead, NameOnlyInFormattedNameIsSplitAtItsLastWord)
{
    // A single word is a first name with an empty last name. In the third case the outer spaces go
    // and the split is at the last word, leaving "Anna Maria" and "Smith" without the double space
    // between them.
    const struct {
        QByteArray fn;
        QString first, last;
    } cases[] = {
        {"Cher", "Cher", ""},
        {"Anna Smith", "Anna", "Smith"},
        {"  Anna Maria  Smith ", "Anna Maria", "Smith"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fn.toStdString());
        AddressBookFolder book;
        book.Write("a.vcf", "BEGIN:VCARD\nVERSION:4.0\nFN:" + c.fn + "\nTEL:1\nEND:VCARD\n");
        const auto people = AddressBook::Current().People();
        ASSERT_EQ(people.size(), 1);
        EXPECT_EQ(people[0]->firstName, c.first);
        EXPECT_EQ(people[0]->lastName, c.last);
    }
}

TEST(AddressBookRead, EachCardKeepsTheFileItWasReadFrom)
{
    AddressBookFolder book;
    book.Write("a.vcf", Card("", "NoUid;A"));
    book.Write("b.vcf", "BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:4f0c-11\nFN:Urn Card\nTEL:1\nEND:VCARD\n");
    const auto people = AddressBook::Current().People();
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0]->sourceFile, QFileInfo(book.dir.filePath("a.vcf")).absoluteFilePath());
    // The prefix urn:uuid: is taken off the UID, so a card is known by the bare id however its
    // file writes it.
    EXPECT_EQ(people[1]->uniqueId, "4f0c-11");
    EXPECT_EQ(people[1]->sourceFile, QFileInfo(book.dir.filePath("b.vcf")).absoluteFilePath());
}

TEST(AddressBookRead, FilesInUtf16OrWithAByteOrderMarkReadAsThePlainFile)
{
    // Cards as other programs export them: CRLF, a folded line, quoted-printable, a group
    // card, letters beyond Latin-1 and beyond the 16-bit range.
    const QString text = QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:1\r\nN:Müller;Jürgen;;;\r\nORG:Café Ω\r\nTEL;TYPE=CELL:+49 30 1234\r\n"
        "TEL;TYPE=HOME,FAX:+49 30 99\r\nCATEGORIES:Família,Ünï\r\nX-TELVANTA-ME:1\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:2\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=98stergaard;Ida\r\n"
        "item1.TEL:555 0100\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\nCATEGORIES:Ünï\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:3\r\nKIND:org\r\nFN:東京 Sushi 🍣\r\nORG:東京 Sushi 🍣\r\nTEL:03-1234\r\n"
        " 5678\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:g\r\nKIND:group\r\nFN:Freunde 🍣\r\nMEMBER:urn:uuid:2\r\n"
        "MEMBER:urn:uuid:3\r\nEND:VCARD\r\n");
    // The encoder writes no byte order mark by itself, so the caller states which mark, if any,
    // the file starts with.
    const auto utf16 = [&](QStringConverter::Encoding encoding, const QByteArray& mark) {
        QStringEncoder encoder(encoding);
        return mark + QByteArray(encoder.encode(text));
    };
    // Every field the program reads, company and company flag too.
    const auto fields = [](AddressBook& book) {
        QStringList out = Contents(book);
        for (const auto& contact : book.People())
            out.append(contact->companyName + u'|' + contact->Value("ABPersonFlags").toString());
        return out;
    };
    QStringList plain;
    {
        // The block ends the life of this folder before the next one is made; only the text in
        // plain is kept for comparison.
        AddressBookFolder book;
        book.Write("cards.vcf", text.toUtf8());
        plain = fields(AddressBook::Current());
        // Four cards in the text give three people: the group card is not a person, and the
        // company has an empty last name.
        EXPECT_EQ(Names(AddressBook::Current().People()), QStringList({"Müller", "Østergaard", ""}));
    }
    const struct {
        const char* what;
        QByteArray data;
    } files[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 little endian with its mark", utf16(QStringConverter::Utf16LE, "\xFF\xFE")},
        {"UTF-16 big endian with its mark", utf16(QStringConverter::Utf16BE, "\xFE\xFF")},
        // As some address-book programs export it.
        {"UTF-16 little endian without a mark", utf16(QStringConverter::Utf16LE, "")},
        {"UTF-16 big endian without a mark", utf16(QStringConverter::Utf16BE, "")},
        {"UTF-16 little endian without a mark, after a blank line",
         QByteArray("\r\0\n\0", 4) + utf16(QStringConverter::Utf16LE, "")},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        AddressBookFolder book;
        book.Write("cards.vcf", file.data);
        // The comparison shows that nothing is lost, and the capture that none of these encodings
        // leads to a message.
        StandardErrorCapture errors;
        EXPECT_EQ(fields(AddressBook::Current()), plain);
        EXPECT_EQ(errors.Text(), "");
    }
    // A file of a mark and line ends alone holds no card, as an empty file does, and says
    // nothing; after a mark, what is no vCard is reported as it is without one.
    for (const QByteArray& data : {QByteArray("\xEF\xBB\xBF\r\n"), utf16(QStringConverter::Utf16LE, "\xFF\xFE").left(2),
                                   QByteArray("\xFE\xFF\0\r\0\n", 6)}) {
        // The three files are the UTF-8 mark with a line end, the little-endian mark alone, cut
        // off by left(2), and the big-endian mark with CR and LF as two bytes each. The last is 2
        // + 4 = 6 bytes and needs its length given because it contains zeros.
        AddressBookFolder book;
        book.Write("empty.vcf", data);
        StandardErrorCapture errors;
        EXPECT_TRUE(AddressBook::Current().People().isEmpty());
        EXPECT_EQ(errors.Text(), "") << data.toHex().toStdString();
    }
    AddressBookFolder book;
    book.Write("other.vcf", "\xEF\xBB\xBFnot a card\n");
    StandardErrorCapture errors;
    EXPECT_TRUE(AddressBook::Current().People().isEmpty());
    EXPECT_TRUE(errors.Text().contains("no vCard found")) << errors.Text().toStdString();
}

TEST(AddressBookRead, CollectionsOneLevelDownAreReadAfterTheFolderOwnCards)
{
    QTemporaryDir named;
    const struct {
        const char* what;
        QString folder;
        bool named;
    } places[] = {
        {"the default folder", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/contacts",
         false},
        {"a folder named by TELVANTA_ADDRESS_BOOK", named.path(), true},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        const auto write = [&](const QString& name, const QByteArray& data) {
            const QString path = place.folder + u'/' + name;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(data);
        };
        // Sorts behind the folder names a-family and work, but is expected first, since the
        // folder's own cards come before those of its collections.
        write("z.vcf", Card("t", "Top;T"));
        write("a-family/b.vcf", Card("b", "Bravo;B"));
        write("a-family/a.vcf", Card("a", "Alpha;A"));
        write("a-family/displayname", "Family\n"); // a collection's own settings
        write("a-family/deeper/d.vcf", Card("d", "Deeper;D"));
        write("work/w.vcf", Card("w", "Work;W"));
        write(".hidden/h.vcf", Card("h", "Hidden;H"));
        write("notes.txt", "not a card\n");
        // Set only in the second round, so the first shows which folder is chosen when the
        // variable is absent.
        if (place.named)
            qputenv("TELVANTA_ADDRESS_BOOK", place.folder.toLocal8Bit());
        // Runs at the end of each round and also when an ASSERT leaves the test, so neither the
        // variable nor the installed book reaches the next round.
        const auto cleanUp = qScopeGuard([&] {
            AddressBook::Install(nullptr);
            qunsetenv("TELVANTA_ADDRESS_BOOK");
            QDir(place.folder).removeRecursively();
        });
        // With no book installed, the next call of Current() chooses its path afresh from the
        // environment.
        AddressBook::Install(nullptr);
        EXPECT_EQ(AddressBook::Current().Path(), place.folder);
        const auto people = AddressBook::Current().People();
        // Top from the folder itself, then a-family with a.vcf before b.vcf, then work. The file
        // in a-family/deeper is two levels down and the one in .hidden lies in a hidden folder, so
        // neither is read.
        EXPECT_EQ(Names(people), QStringList({"Top", "Alpha", "Bravo", "Work"}));
        ASSERT_EQ(people.size(), 4);
        EXPECT_EQ(people[1]->sourceFile, place.folder + "/a-family/a.vcf");
    }
}

TEST(AddressBookWatch, CollectionsThatComeGoAndChangeAreSeenWhileRunning)
{
    AddressBookFolder book;
    book.Write("top.vcf", Card("t", "Top;T"));
    book.Write("family/a.vcf", Card("a", "Alpha;A"));
    AddressBook& current = AddressBook::Current();
    ASSERT_EQ(Names(current.People()), QStringList({"Top", "Alpha"}));
    const QDir dir(book.dir.path());
    QTemporaryDir outside;

    // The changes run in order on one folder, and names is the whole list expected after each.
    // Renaming work to office leaves the list as it was, because office still sorts after family.
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList names;
    } changes[] = {
        {"a card added to a collection", [&] { book.Write("family/b.vcf", Card("b", "Bravo;B")); },
         {"Top", "Alpha", "Bravo"}},
        {"a card of a collection rewritten", [&] { book.Write("family/a.vcf", Card("a", "Alpine;A", "TEL:12\n")); },
         {"Top", "Alpine", "Bravo"}},
        {"a collection added", [&] { book.Write("work/w.vcf", Card("w", "Work;W")); },
         {"Top", "Alpine", "Bravo", "Work"}},
        {"a card added to the new collection", [&] { book.Write("work/x.vcf", Card("x", "Xray;X")); },
         {"Top", "Alpine", "Bravo", "Work", "Xray"}},
        {"a collection renamed", [&] { QDir(dir).rename("work", "office"); }, {"Top", "Alpine", "Bravo", "Work", "Xray"}},
        {"a card added to the renamed collection", [&] { book.Write("office/y.vcf", Card("y", "Yankee;Y")); },
         {"Top", "Alpine", "Bravo", "Work", "Xray", "Yankee"}},
        {"a card deleted from a collection", [&] { QFile::remove(dir.filePath("office/x.vcf")); },
         {"Top", "Alpine", "Bravo", "Work", "Yankee"}},
        {"a collection removed", [&] { QDir(dir.filePath("family")).removeRecursively(); },
         {"Top", "Work", "Yankee"}},
        {"a collection moved in",
         [&] {
             // The collection is filled outside and then moved in by one rename, so no file is
             // created inside the book's folder; the card has to be found when the folder itself
             // appears.
             QDir(outside.path()).mkdir("friends");
             QFile card(outside.filePath("friends/f.vcf"));
             card.open(QIODevice::WriteOnly);
             card.write(Card("f", "Friend;F"));
             card.close();
             QFile::rename(outside.filePath("friends"), dir.filePath("friends"));
         },
         {"Top", "Friend", "Work", "Yankee"}},
        {"a collection moved out", [&] { QFile::rename(dir.filePath("office"), outside.filePath("office")); },
         {"Top", "Friend"}},
        {"the moved-out collection changed",
         [&] {
             // The folder the book once read now lies outside it, so a new card there must not
             // come back into the list.
             QFile card(outside.filePath("office/z.vcf"));
             card.open(QIODevice::WriteOnly);
             card.write(Card("z", "Zulu;Z"));
         },
         {"Top", "Friend"}},
        {"a hidden folder and a deeper one",
         [&] {
             book.Write(".cache/h.vcf", Card("h", "Hidden;H"));
             book.Write("friends/deeper/d.vcf", Card("d", "Deeper;D"));
         },
         {"Top", "Friend"}},
        {"a collection removed and made again at once",
         [&] {
             // The new folder has the old one's name but is another directory. The case after this
             // one adds a card to it, which is seen only if the new directory is watched.
             QDir(dir.filePath("friends")).removeRecursively();
             book.Write("friends/g.vcf", Card("g", "Golf;G"));
         },
         {"Top", "Golf"}},
        {"a card added to the collection made again", [&] { book.Write("friends/h.vcf", Card("h2", "Hotel;H")); },
         {"Top", "Golf", "Hotel"}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(SettlesOnAFreshRead(current, book.dir.path()));
        // A fresh read could share a mistake with the running book, so the result is also compared
        // with names written out by hand.
        EXPECT_EQ(Names(current.People()), c.names);
    }
}
