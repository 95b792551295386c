#include "platform/desktop/MimeAppsList.h"
#include "support/QtPrinters.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

const QString Tel = "x-scheme-handler/tel";
const QString Ours = "telvanta-dial.desktop";

TEST(MimeAppsList, DefaultsAreSetAndTakenOffLeavingEverythingElse)
{
    struct Case {
        QByteArray before;
        QByteArray withOurs;    // after WithDefault
        QByteArray withoutOurs; // after WithoutDefault on withOurs
    };
    const QList<Case> cases = {
        {"", "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;\n", "[Default Applications]\n"},
        // another handler stays behind ours, and comes back first when ours goes
        {"[Default Applications]\nx-scheme-handler/tel=other.desktop;\ntext/html=firefox.desktop\n",
         "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;other.desktop;\n"
         "text/html=firefox.desktop\n",
         "[Default Applications]\nx-scheme-handler/tel=other.desktop;\ntext/html=firefox.desktop\n"},
        // ours listed later moves to the front, once
        {"[Default Applications]\nx-scheme-handler/tel=a.desktop;telvanta-dial.desktop;\n",
         "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;a.desktop;\n",
         "[Default Applications]\nx-scheme-handler/tel=a.desktop;\n"},
        // other groups are kept; the line goes into the right group, before its blank lines
        {"[Added Associations]\nx-scheme-handler/tel=b.desktop;\n\n[Default Applications]\n"
         "text/plain=gedit.desktop\n\n[Removed Associations]\n",
         "[Added Associations]\nx-scheme-handler/tel=b.desktop;\n\n[Default Applications]\n"
         "text/plain=gedit.desktop\nx-scheme-handler/tel=telvanta-dial.desktop;\n\n"
         "[Removed Associations]\n",
         "[Added Associations]\nx-scheme-handler/tel=b.desktop;\n\n[Default Applications]\n"
         "text/plain=gedit.desktop\n\n[Removed Associations]\n"},
        // a file without the group gets it at the end
        {"[Added Associations]\ntext/plain=gedit.desktop;",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "x-scheme-handler/tel=telvanta-dial.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"},
        // lines that only look like defaults to readers other than xdg-mime are not ours
        {"[Default Applications]\n x-scheme-handler/tel=a.desktop;\nx-scheme-handler/tel =b.desktop\n",
         "[Default Applications]\n x-scheme-handler/tel=a.desktop;\nx-scheme-handler/tel =b.desktop\n"
         "x-scheme-handler/tel=telvanta-dial.desktop;\n",
         "[Default Applications]\n x-scheme-handler/tel=a.desktop;\nx-scheme-handler/tel =b.desktop\n"},
        // the handlers' own spelling, blanks and empty places, comes back as it was
        {"[Default Applications]\nx-scheme-handler/tel=;a.desktop ; b.desktop\n",
         "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;;a.desktop ; b.desktop\n",
         "[Default Applications]\nx-scheme-handler/tel=;a.desktop ; b.desktop\n"},
        // a second defaults group is read as one with the first
        {"[Default Applications]\n[Added Associations]\nx-scheme-handler/tel=b.desktop;\n"
         "[Default Applications]\nx-scheme-handler/tel=c.desktop;\n",
         "[Default Applications]\n[Added Associations]\nx-scheme-handler/tel=b.desktop;\n"
         "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;c.desktop;\n",
         "[Default Applications]\n[Added Associations]\nx-scheme-handler/tel=b.desktop;\n"
         "[Default Applications]\nx-scheme-handler/tel=c.desktop;\n"},
    };
    for (const Case& c : cases) {
        const QByteArray withOurs = MimeAppsList::WithDefault(c.before, Tel, Ours);
        EXPECT_EQ(withOurs, c.withOurs) << c.before.toStdString();
        EXPECT_EQ(MimeAppsList::WithDefault(withOurs, Tel, Ours), withOurs) << "installed twice";
        EXPECT_EQ(MimeAppsList::WithoutDefault(withOurs, Tel, Ours), c.withoutOurs)
            << c.before.toStdString();
    }
}

TEST(MimeAppsList, AFileEndingWithoutALineEndComesBackByteForByte)
{
    const struct {
        QByteArray before;
        QByteArray withOurs;
    } cases[] = {
        {"[Default Applications]\nx-scheme-handler/tel=other.desktop;",
         "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;other.desktop;"},
        {"[Default Applications]\ntext/plain=gedit.desktop",
         "[Default Applications]\ntext/plain=gedit.desktop\nx-scheme-handler/tel=telvanta-dial.desktop;"},
        {"[Default Applications]\nx-scheme-handler/tel=\r\ntext/plain=gedit.desktop\r",
         "[Default Applications]\nx-scheme-handler/tel=telvanta-dial.desktop;\nx-scheme-handler/tel=\r\n"
         "text/plain=gedit.desktop\r"},
    };
    for (const auto& c : cases) {
        const QByteArray withOurs = MimeAppsList::WithDefault(c.before, Tel, Ours);
        EXPECT_EQ(withOurs, c.withOurs);
        EXPECT_EQ(MimeAppsList::WithoutDefault(withOurs, Tel, Ours), c.before);
    }
    // Ours as the last line, without a line end: the lines before keep theirs, blank ones too.
    EXPECT_EQ(MimeAppsList::WithoutDefault("[Default Applications]\ntext/plain=a\n\n\n"
                                           "x-scheme-handler/tel=telvanta-dial.desktop;",
                                           Tel, Ours),
              "[Default Applications]\ntext/plain=a\n\n\n");
}

TEST(MimeAppsList, TakingOffAnEntryThatIsNotThereChangesNothing)
{
    const QByteArray text = "[Default Applications]\nx-scheme-handler/tel=other.desktop;\n";
    EXPECT_EQ(MimeAppsList::WithoutDefault(text, Tel, Ours), text);
    EXPECT_EQ(MimeAppsList::WithoutDefault("", Tel, Ours), "");
    const QByteArray unterminated = "[Default Applications]\nx-scheme-handler/tel=other.desktop;";
    EXPECT_EQ(MimeAppsList::WithoutDefault(unterminated, Tel, Ours), unterminated);
}

} // namespace
