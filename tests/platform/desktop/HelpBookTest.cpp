/*
 * Checks when a help book counts as registered, which links it opens and what URL it hands on. A
 * book is built on a temporary folder with an opener that records URLs instead of showing them, so
 * a test can compare what Open returns with what reached the recorder. The last test builds the
 * book without arguments and reads the page it then points to.
 */
#include "platform/desktop/HelpBook.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Recorder {
    QList<QUrl> opened;
    // The returned function holds this recorder's address, so the recorder must stay in place and
    // outlive the book it is given to.
    HelpBook::Opener opener()
    {
        return [this](const QUrl& url) {
            opened << url;
            return true;
        };
    }
};

} // namespace

TEST(HelpBook, RegisteredOnlyWithItsIndexPage)
{
    QTemporaryDir folder;
    Recorder recorder;
    HelpBook book(folder.path(), recorder.opener());
    EXPECT_FALSE(book.IsRegistered());
    EXPECT_FALSE(book.Open("help:anchor=Telvanta112"));
    EXPECT_TRUE(recorder.opened.isEmpty());

    // A folder of that name is no page.
    ASSERT_TRUE(QDir(folder.path()).mkdir("index.html"));
    EXPECT_FALSE(book.IsRegistered());
    ASSERT_TRUE(QDir(folder.path()).rmdir("index.html"));

    QFile index(folder.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The page stays empty: zero bytes are enough to count as registered, and a book built earlier
    // sees the new file.
    index.close();
    EXPECT_TRUE(book.IsRegistered());
}

TEST(HelpBook, HelpLinksOpenTheIndexPageAtTheirAnchor)
{
    QTemporaryDir folder;
    QFile index(folder.filePath("index.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();

    struct Case {
        QString link;
        QString anchor; // empty: the link is refused
    };
    const QList<Case> cases = {
        {"help:anchor=Telvanta112", "Telvanta112"},
        {"HELP:Anchor=locations", "locations"},
        {" help:anchor=modem ", "modem"},
        {"help:anchor=", ""},
        {"help:search=modem", ""},
        {"http://example.com/#Telvanta112", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        Recorder recorder;
        HelpBook book(folder.path(), recorder.opener());
        // For " help:anchor=modem " the answer must be true and the fragment modem, without the
        // spaces; for "help:anchor=" it must be false.
        EXPECT_EQ(book.Open(c.link), !c.anchor.isEmpty());
        if (c.anchor.isEmpty()) {
            EXPECT_TRUE(recorder.opened.isEmpty());
            continue;
        }
        ASSERT_EQ(recorder.opened.size(), 1);
        const QUrl url = recorder.opened.first();
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(url.toLocalFile(), QDir(folder.path()).absoluteFilePath("index.html"));
        EXPECT_EQ(url.fragment(), c.anchor);
    }
}

TEST(HelpBook, BundledBookIsRegisteredAndHoldsTheAnchorsTheProgramOpens)
{
    HelpBook book;
    ASSERT_TRUE(book.IsRegistered()) << book.IndexUrl().toString().toStdString();
    QFile index(book.IndexUrl().toLocalFile());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray page = index.readAll();
    EXPECT_TRUE(page.contains("id=\"Telvanta112\""));
}
