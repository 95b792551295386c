// Cards as programs export them, each followed to where the user meets it: the rows of the
// Phone Book window's "All", the status menu's "All" submenu, and the dial string that
// choosing a row puts into the dial field, which the Dial button dials.
#include "StatusMenuFixture.h"

#include "phonebook/PhoneBookList.h"
#include "phonebook/PhoneBookPlainWD.h"
#include "support/CurrentLocationScope.h"
#include "support/PhoneBookWindowPlace.h"
#include "toolkit/PhoneEditField.h"

#include <QCoreApplication>
#include <optional>
#include <string>
#include <gtest/gtest.h>

namespace {

// One exported text and what it should become in each of the three places. The entries of Cases
// fill the members by position, so a new member has to go where the existing entries still line
// up.
struct ExportCase {
    const char* what;
    QByteArray cards;
    // The Phone Book's rows: "name | label | number".
    QStringList phoneBook;
    // The status menu's entries: "title: number" for an entry that is a phone, a contact
    // with several phones as its title and its phones two blanks in.
    QStringList statusMenu;
    // The dial field once the first row is chosen.
    QString dialString;
    // Copied into the current location before the test builds anything. When true, letters are
    // dialled as keypad digits: 1-800-FLOWERS dials 18003569377 instead of 1800. It stands last
    // with a default, so entries that don't need it leave it out.
    bool talkingNumbers = false;
};

// GoogleTest finds this through the argument's namespace, so it must stay in the same one as
// ExportCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ExportCase& c, std::ostream* out)
{
    *out << c.what;
}

// Wraps property lines in a version 3.0 card. The end applies only to the line ends added here, so
// a caller passing another one, as the CR CR LF case does, must already use it inside the lines.
QByteArray Card(const QByteArray& lines, const QByteArray& end = "\n")
{
    QByteArray card = "BEGIN:VCARD" + end + "VERSION:3.0" + end + lines;
    // END:VCARD has to begin a line of its own. Lines that already finish with the line end don't
    // get a second one, which would leave an empty line in the card.
    if (!lines.endsWith(end))
        card += end;
    return card + "END:VCARD" + end;
}

// The texts are bytes as a file would hold them, hence the escapes. A hex escape swallows every
// hex digit after it, so the literal is split before "1-900", or the 1 would join the escape. The
// same card text appears with and without talkingNumbers where the dial string depends on it. A
// spelt number keeps its letters in the lists in both settings, and only the dial string changes:
// with keypad digits, 1-800-2WAY dials 18002929, the written 2 staying and WAY giving 929.
const ExportCase Cases[] = {
    {"a vCard 4.0 tel: URI: its number, the extension after a pause, its other parameters dropped",
     "BEGIN:VCARD\nVERSION:4.0\nFN:Ann Lee\nN:Lee;Ann;;;\n"
     "TEL;VALUE=uri;TYPE=work:tel:+1-418-656-9254;ext=102\nEND:VCARD\n",
     {"Ann Lee | work | +1-418-656-9254,102"}, {"Ann Lee: +1-418-656-9254,102"}, "+14186569254,102"},
    {"a tel: URI with a parameter before the extension, and one that is no tel: link",
     Card("N:Lee;Ann;;;\nTEL;VALUE=uri;TYPE=home:tel:+44-20-7946-0000;isub=12;ext=7\n"
          "TEL;VALUE=uri;TYPE=cell:tel:0170p22"),
     {"Ann Lee | home | +44-20-7946-0000,7", " | mobile | 0170,22"},
     {"Ann Lee", "  home: +44-20-7946-0000,7", "  mobile: 0170,22"}, "+442079460000,7"},
    {"pause letters after a digit are pauses: a conference number with its PIN",
     Card("N:Bridge;Conference;;;\nTEL;TYPE=work:+1 800 555 0100pp1234#"),
     {"Conference Bridge | work | +1 800 555 0100,,1234#"},
     {"Conference Bridge: +1 800 555 0100,,1234#"}, "+18005550100,,1234#"},
    {"pause letters stay pauses when letters are dialled as keypad digits",
     Card("N:Bridge;Conference;;;\nTEL;TYPE=work:555 0100P12W3"),
     {"Conference Bridge | work | 555 0100,12,3"}, {"Conference Bridge: 555 0100,12,3"}, "5550100,12,3", true},
    {"a number spelt in letters keeps its letters",
     Card("N:;;;;\nORG:Flowers\nX-ABShowAs:COMPANY\nTEL;TYPE=work:1-800-FLOWERS"),
     {"Flowers | work | 1-800-FLOWERS"}, {"Flowers: 1-800-FLOWERS"}, "1800"},
    {"a number spelt in letters dialled as keypad digits",
     Card("N:;;;;\nORG:Flowers\nX-ABShowAs:COMPANY\nTEL;TYPE=work:1-800-FLOWERS"),
     {"Flowers | work | 1-800-FLOWERS"}, {"Flowers: 1-800-FLOWERS"}, "18003569377", true},
    {"a right-to-left override before the number: shown and dialled in its own order",
     Card("N:Lee;Ann;;;\nTEL;TYPE=work:\xe2\x80\xae" "1-900-555-0100\xe2\x80\xac"),
     {"Ann Lee | work | 1-900-555-0100"}, {"Ann Lee: 1-900-555-0100"}, "19005550100"},
    {"full-width digits, as Japanese input writes them, shown as written and dialled",
     Card("N:Sato;Yui;;;\nTEL;TYPE=cell:03-5555-\xef\xbc\x90\xef\xbc\x93\xef\xbc\x90\xef\xbc\x93"),
     {QString::fromUtf8("Yui Sato | mobile | 03-5555-\uFF10\uFF13\uFF10\uFF13")},
     {QString::fromUtf8("Yui Sato: 03-5555-\uFF10\uFF13\uFF10\uFF13")}, "0355550303"},
    {"Arabic-Indic digits, with isolates around them and pause letters after them",
     Card("N:Said;Omar;;;\nTEL;TYPE=work:\xe2\x81\xa6+\xd9\xa2\xd9\xa0 \xd9\xa1\xd9\xa0\xd9\xa0 "
          "\xd9\xa5\xd9\xa5\xd9\xa5 \xd9\xa0\xd9\xa4\xd9\xa0\xd9\xa2\xe2\x81\xa9p\xd9\xa1\xd9\xa2"),
     {QString::fromUtf8("Omar Said | work | +\u0662\u0660 \u0661\u0660\u0660 \u0665\u0665\u0665 "
                        "\u0660\u0664\u0660\u0662,\u0661\u0662")},
     {QString::fromUtf8("Omar Said: +\u0662\u0660 \u0661\u0660\u0660 \u0665\u0665\u0665 "
                        "\u0660\u0664\u0660\u0662,\u0661\u0662")},
     "+201005550402,12"},
    {"an extension written as a word is dialled after a pause",
     Card("N:Lee;Ann;;;\nTEL;TYPE=work:519 596 2364 ext.453"),
     {"Ann Lee | work | 519 596 2364 ext.453"}, {"Ann Lee: 519 596 2364 ext.453"}, "5195962364,453"},
    {"an extension written as a word, with letters dialled as keypad digits",
     Card("N:Lee;Ann;;;\nTEL;TYPE=work:555 0100 extension 5"),
     {"Ann Lee | work | 555 0100 extension 5"}, {"Ann Lee: 555 0100 extension 5"}, "5550100,5", true},
    {"a number spelt in letters with a digit among them keeps its letters",
     Card("N:;;;;\nORG:Two Way\nX-ABShowAs:COMPANY\nTEL;TYPE=work:1-800-2WAY"),
     {"Two Way | work | 1-800-2WAY"}, {"Two Way: 1-800-2WAY"}, "18002929", true},
    {"an empty N beside a display name: the display name is the name",
     Card("N:;;;;\nFN:Pizza Roma\nTEL;TYPE=work:555 0199"),
     {"Pizza Roma | work | 555 0199"}, {"Pizza Roma: 555 0199"}, "5550199"},
    {"a vCard 2.1 AGENT's card belongs to the AGENT: the outer card keeps its later numbers",
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Barbara\r\nTEL;WORK:555 0001\r\nAGENT:\r\n"
     "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Friday;Fred\r\nTEL;WORK:555 0002\r\nEND:VCARD\r\n"
     "TEL;CELL:555 0003\r\nEND:VCARD\r\n",
     {"Barbara Boss | work | 555 0001", " | mobile | 555 0003"},
     {"Barbara Boss", "  work: 555 0001", "  mobile: 555 0003"}, "5550001"},
    {"an AGENT's card that starts on the AGENT's own line",
     "BEGIN:VCARD\nVERSION:2.1\nN:Boss;Barbara\nAGENT:BEGIN:VCARD\nN:Friday;Fred\nTEL:555 0002\nEND:VCARD\n"
     "TEL;CELL:555 0003\nEND:VCARD\n",
     {"Barbara Boss | mobile | 555 0003"}, {"Barbara Boss: 555 0003"}, "5550003"},
    {"text in the Windows code page without a CHARSET",
     Card("N:C\x9cur;Fran\xe7ois;;;\nORG:Caf\xe9 \x80 Bar \x96 Bistro\nTEL;TYPE=home:01 23"),
     {QString::fromUtf8("François Cœur (Café € Bar – Bistro) | home | 01 23")},
     {QString::fromUtf8("François Cœur (Café € Bar – Bistro): 01 23")}, "0123"},
    {"a folded line with CR CR LF line ends",
     Card("N:Иван\r\r\n ова;Анна;Влад\r\r\n имировна;;\r\r\nTEL;TYPE=cell:+7 495\r\r\n  123 45 67", "\r\r\n"),
     {QString::fromUtf8("Анна Владимировна Иванова | mobile | +7 495 123 45 67")},
     {QString::fromUtf8("Анна Иванова: +7 495 123 45 67")}, "+74951234567"},
    {"several ORG lines: the first",
     Card("N:Lee;Ann;;;\nORG:Acme;Sales\nORG:Globex\nTEL;TYPE=work:555 0100"),
     {"Ann Lee (Acme) | work | 555 0100"}, {"Ann Lee (Acme): 555 0100"}, "5550100"},
    {"several ORG lines: the one marked preferred",
     Card("N:Lee;Ann;;;\nORG:Acme\nORG;TYPE=pref:Globex\nORG;PREF=2:Initech\nTEL;TYPE=work:555 0100"),
     {"Ann Lee (Globex) | work | 555 0100"}, {"Ann Lee (Globex): 555 0100"}, "5550100"},
    {"vCard 4.0 PREF values: the most preferred",
     "BEGIN:VCARD\nVERSION:4.0\nN:Lee;Ann;;;\nORG;PREF=3:Initech\nORG;PREF=50:Acme\nTEL:555 0100\nEND:VCARD\n",
     {"Ann Lee (Initech) | other | 555 0100"}, {"Ann Lee (Initech): 555 0100"}, "5550100"},
    {"a TEL that is a sip: or xmpp: address is no phone number",
     Card("N:Lee;Ann;;;\nTEL;VALUE=uri;TYPE=work:sip:ann@example.com\nTEL:xmpp:ann@example.com\n"
          "TEL;TYPE=cell:0170 22"),
     {"Ann Lee | mobile | 0170 22"}, {"Ann Lee: 0170 22"}, "017022"},
    {"a name part that is a list",
     Card("N:Doe;John Richter,James;;;\nTEL;TYPE=home:555 0100"),
     {"John Richter James Doe | home | 555 0100"}, {"John Richter James Doe: 555 0100"}, "5550100"},
    {"Apple label keys without a label of their own read as words",
     Card("N:Lee;Ann;;;\nitem1.TEL:555 0101\nitem1.X-ABLabel:_$!<AssistantPhone>!$_\n"
          "item2.TEL:555 0102\nitem2.X-ABLabel:_$!<School>!$_\nitem3.TEL:555 0103\nitem3.X-ABLabel:_$!<HomeFAX>!$_"),
     {"Ann Lee | assistant | 555 0101", " | school | 555 0102", " | home fax | 555 0103"},
     {"Ann Lee", "  assistant: 555 0101", "  school: 555 0102", "  home fax: 555 0103"}, "5550101"},
};

// Holds what one case needs and takes it down in a fixed order. The services are saved while the
// fixture is constructed, which is before SetUp and before the test installs the Phone Book's own.
class ContactsAsExported : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override
    {
        StorePhoneBookWindowPlace();
    }
    void TearDown() override
    {
        // The window goes first, while the world it was opened in still stands.
        delete PhoneBookPlainWD::Instance();
        world.reset();
        // Assigned through the reference that Current() returns, so the next test finds the
        // services as they were before this fixture.
        SubsystemServices::Current() = savedServices;
    }

    // Joins the three columns of each top-level row. A contact's further numbers have rows with an
    // empty name column, so a second number reads " | mobile | 0170,22".
    static QStringList PhoneBookRows(const PhoneBookPlainWD& window)
    {
        QStringList rows;
        for (int i = 0; i < window.List->topLevelItemCount(); ++i) {
            const iListBoxRow* row = window.List->topLevelItem(i);
            rows.append(row->text(0) + " | " + row->text(1) + " | " + row->text(2));
        }
        return rows;
    }

    // Flattens the "All" submenu into lines. An entry without a submenu is a phone itself and
    // gives "title: number"; one with a submenu gives its title, then a line for each phone,
    // indented by two blanks.
    static QStringList StatusMenuEntries(const StatusMenuWorld& world)
    {
        QStringList entries;
        // A missing "All", or one without a submenu, gives an empty list, so the comparison in the
        // test fails with the expected entries printed instead of a null pointer being followed.
        QAction* all = world.Find({"All"});
        if (!all || !all->menu())
            return entries;
        for (QAction* action : all->menu()->actions()) {
            // Actions of another class carry no PhoneNumber and are passed over.
            auto* item = qobject_cast<MyCocoaMenuItemMBS*>(action);
            if (!item)
                continue;
            if (!item->menu()) {
                entries.append(item->text() + ": " + item->PhoneNumber);
                continue;
            }
            entries.append(item->text());
            // No menu is really opened here, so the signal is sent by hand. A submenu that fills
            // itself on opening then has its phones before they are read.
            emit item->menu()->aboutToShow();
            for (QAction* phone : item->menu()->actions()) {
                if (auto* phoneItem = qobject_cast<MyCocoaMenuItemMBS*>(phone))
                    entries.append("  " + phoneItem->text() + ": " + phoneItem->PhoneNumber);
            }
        }
        return entries;
    }

    CurrentLocationScope scope;
    SubsystemServices savedServices = SubsystemServices::Current();
    // Optional, because it can be built only once the case's setting is in the location, and
    // because TearDown has to end it between the window and the services.
    std::optional<StatusMenuWorld> world;
};

} // namespace

TEST_P(ContactsAsExported, ReachThePhoneBookTheStatusMenuAndTheDialField)
{
    const ExportCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Set before the world is built, so that nothing is made from the cards under the previous
    // setting.
    scope.location().talkingNumbers = c.talkingNumbers;
    world.emplace(c.cards);
    // The menu's entries are read straight after this, before the Phone Book window exists, so the
    // status menu is checked without the window's help.
    Globals::RefreshStatusMenu(false);
    EXPECT_EQ(StatusMenuEntries(*world), c.statusMenu);

    PhoneBookPlainWD::InstallServices();
    PhoneBookPlainWD* window = PhoneBookPlainWD::Show();
    // Lets work queued by showing the window run before the rows are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(PhoneBookRows(*window), c.phoneBook);
    // Without a row there is nothing to choose, and the dial field would only repeat the same
    // failure.
    ASSERT_GT(window->List->topLevelItemCount(), 0);
    // Choosing the row is what fills the dial field. The number loses its grouping but keeps its
    // pauses: "+1-418-656-9254,102" becomes "+14186569254,102".
    window->List->SetListIndex(0);
    EXPECT_EQ(window->DialField->text(), c.dialString);
}

INSTANTIATE_TEST_SUITE_P(Cards, ContactsAsExported, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // descriptions can't serve. Indexes count from 0, so a case inserted
                             // in the middle renames those after it; the trace in the test gives
                             // the description.
                             return "Card" + std::to_string(info.index);
                         });
