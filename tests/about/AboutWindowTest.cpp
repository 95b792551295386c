/*
 * Exercises the About window from outside: its two layouts, labels, home page link, credits
 * formatting and the ways to close it. Tests open it through the fixture's Shown and then find its
 * controls by object name. Closing only schedules the deletion, so the tests send the deferred
 * deletes themselves when they need the instance gone. Where the link is clicked, recorders take
 * the place of the desktop services and alerts, so that no real program or message opens.
 */
#include "about/AboutWindow.h"
#include "platform/system/Bundle.h"
#include "support/CurrentLocationScope.h"
#include "support/PaletteContrast.h"
#include "support/QtPrinters.h"
#include "support/RecordingAlerts.h"
#include "support/RecordingDesktopServices.h"
#include "support/TestPaths.h"
#include "toolkit/SATextArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPlainTextDocumentLayout>
#include <QTemporaryDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The open About window, closed and freed after each test.
class AboutWindowTest : public ::testing::Test {
public:
    void TearDown() override
    {
        // Null when the test itself has already closed and freed the window.
        if (window)
            window->close();
        // No event loop runs here to carry out the deletion that close() posts. Without this the
        // next test would meet the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AboutWindow& Shown(bool useCredits)
    {
        window = &AboutWindow::Instance();
        window->Show(useCredits);
        return *window;
    }

    // These three lookups go through window, so Shown must have run before them. A control whose
    // object name has changed comes back as null.
    QWidget* Content() const { return window->findChild<QWidget*>("Content"); }
    QLabel* Label(const char* name) const { return window->findChild<QLabel*>(name); }
    SATextArea* Credits() const { return window->findChild<SATextArea*>("EditAppCredits"); }

    // Lives from before the test body until after TearDown, so the window is also closed within
    // the scope.
    CurrentLocationScope scope;
    QPointer<AboutWindow> window;
};

// The format of the first character of the line that begins with text.
QTextCharFormat FormatOfLine(SATextArea& field, const QString& text)
{
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(text)) {
            QTextCursor cursor(block);
            // A cursor's charFormat describes the character before it, so it has to step past the
            // first one.
            cursor.movePosition(QTextCursor::NextCharacter);
            return cursor.charFormat();
        }
    }
    // Records the failure and goes on with an empty format, so the caller's own checks still run.
    ADD_FAILURE() << "no line " << text.toStdString();
    return {};
}

TEST_F(AboutWindowTest, BothLayoutsOnTheSameWindow)
{
    struct Layout {
        bool useCredits;
        int height;
        bool creditsShown;
        int copyrightTop;
        bool linkSeen;
    };
    // The large layout comes a second time to show that it returns intact after the small one, on
    // the same window.
    const Layout layouts[] = {
        {true, 346, true, 303, true},
        {false, 178, false, 132, false},
        {true, 346, true, 303, true},
    };
    for (const Layout& layout : layouts) {
        AboutWindow& about = Shown(layout.useCredits);
        EXPECT_EQ(&about, &AboutWindow::Instance()) << "one window";
        EXPECT_TRUE(about.isVisible());
        EXPECT_EQ(Content()->size(), QSize(284, layout.height)) << layout.useCredits;
        // Asks whether the field itself is hidden within the content, independent of whether the
        // window is on screen.
        EXPECT_EQ(Credits()->isVisibleTo(Content()), layout.creditsShown) << layout.useCredits;
        EXPECT_EQ(Label("StatAppCopyright")->y(), layout.copyrightTop) << layout.useCredits;
        QLabel* link = Label("StaticText10");
        // The link is judged by position: in the small layout it must lie past the content's
        // bottom edge at 178, not necessarily be hidden.
        EXPECT_EQ(link->geometry().bottom() < layout.height, layout.linkSeen) << layout.useCredits;
        EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(about.windowFlags() & Qt::WindowCloseButtonHint);
    }
}

TEST_F(AboutWindowTest, NameVersionAndLink)
{
    Shown(true);
    EXPECT_EQ(window->windowTitle(), "About Telvanta");
    EXPECT_EQ(Label("StatAppName")->text(), "Telvanta");
    EXPECT_EQ(Label("StatAppVersion")->text(), "Version " + Bundle::ShortVersion());
    // The line above compares with the bundle; this literal also catches a bundle that reports the
    // wrong version.
    EXPECT_EQ(Label("StatAppVersion")->text(), "Version 2.3.1");
    EXPECT_EQ(Label("StaticText10")->text(), "www.velnorware.com");
    EXPECT_EQ(Label("StaticText10")->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
}

TEST_F(AboutWindowTest, TheLinkOpensTheHomePageOnReleaseWhereverThePointerIs)
{
    ScopedRecordingDesktopServices desktop;
    Shown(true);
    QLabel* link = Label("StaticText10");
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(desktop->opened.isEmpty()) << "not on the press";
    // The point is in the label's own coordinates, so the release happens 40 pixels left of it and
    // 200 above, and must still open the page.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-40, -200));
    EXPECT_EQ(desktop->opened, QStringList{"https://www.velnorware.com/"});
}

// The home page's line is blue on a light window and the palette's link colour on a dark
// one, and reads on the window under every palette.
TEST_F(AboutWindowTest, TheLinkReadsOnTheWindowUnderEveryPalette)
{
    for (const PaletteContrast::Scheme& scheme : PaletteContrast::Schemes()) {
        SCOPED_TRACE(scheme.name);
        // In force before the window is built and until the end of the pass, so the label takes
        // its colour from this scheme.
        PaletteContrast::ScopedPalette palette(scheme.palette);
        AboutWindow& about = Shown(false);
        QLabel* link = Label("StaticText10");
        ASSERT_NE(link, nullptr);
        // Renders the label by itself, so it can be measured although the small layout puts it
        // below the visible content.
        const QImage look = link->grab().toImage();
        PaletteContrast::SaveRender(look, QStringLiteral("about-link"), scheme.name);
        const PaletteContrast::Measure measure = PaletteContrast::MeasureText(look, look.rect());
        EXPECT_GE(measure.ratio, PaletteContrast::Text) << measure;
        about.close();
        // Frees the window inside the loop; otherwise Shown would return the same one under the
        // next palette.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AboutWindowTest, AHomePageNothingOpensIsSaid)
{
    ScopedRecordingDesktopServices desktop;
    ScopedRecordingAlerts alerts;
    // Makes the recorder answer that nothing opened the link, which is what leads to the alert.
    desktop->result = false;
    Shown(true);
    QLabel* link = Label("StaticText10");
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(5, 5));
    // Fatal on purpose, because the lines below index the first request.
    ASSERT_EQ(alerts->requests.size(), 1);
    EXPECT_EQ(alerts->requests[0].error, "Could not open the Velnor home page.");
    EXPECT_EQ(alerts->requests[0].explanation,
              "No program on this computer opened the link \"https://www.velnorware.com/\".");
}

TEST_F(AboutWindowTest, CreditsAreFormattedFromTheirMarkup)
{
    Shown(true);
    SATextArea& field = *Credits();
    const QString text = field.toPlainText();
    // A remaining angle bracket would mean that a tag was left in the text instead of being turned
    // into a format.
    EXPECT_FALSE(text.contains('<')) << text.toStdString();
    EXPECT_FALSE(text.contains('>')) << text.toStdString();
    EXPECT_TRUE(text.startsWith("Design and Programming\n      "));
    EXPECT_TRUE(field.isReadOnly());
    // Formatting must leave the field as a reader expects it: nothing selected and the cursor at
    // the top.
    EXPECT_FALSE(field.textCursor().hasSelection());
    EXPECT_EQ(field.textCursor().position(), 0);

    const QStringList headings = {"Design and Programming", "Dial Rules and Country Tables",
                                  "Pictures and Icons", "Thanks"};
    for (const QString& heading : headings) {
        const QTextCharFormat format = FormatOfLine(field, heading);
        EXPECT_EQ(format.fontWeight(), QFont::Bold) << heading.toStdString();
        EXPECT_FALSE(format.fontItalic()) << heading.toStdString();
    }
    // This heading is both bold and italic, so it is kept out of the list above, which demands
    // upright text.
    const QTextCharFormat testing = FormatOfLine(field, "Testing and Good Advice");
    EXPECT_EQ(testing.fontWeight(), QFont::Bold);
    EXPECT_TRUE(testing.fontItalic());
    // A name under a heading must be plain again, which shows that the closing tags end bold and
    // italic.
    const QTextCharFormat name = FormatOfLine(field, "      Ilse");
    EXPECT_NE(name.fontWeight(), QFont::Bold);
    EXPECT_FALSE(name.fontItalic());
    EXPECT_EQ(FormatOfLine(field, "To everyone").intProperty(QTextFormat::FontPixelSize), 10);

    // Laid out again on the next About command: the same text, formatted anew.
    Shown(true);
    EXPECT_EQ(Credits()->toPlainText(), text);
}

TEST_F(AboutWindowTest, TextSizesShareOneUnitAndHeadingsKeepToOneLine)
{
    Shown(true);
    // Wrapping depends on the width that the field really has, so the window must be on screen
    // before lines are counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SATextArea& field = *Credits();
    // QFontInfo reports pixels whether a font was set in points or in pixels, which makes the
    // sizes below comparable.
    const int name = QFontInfo(Label("StatAppName")->font()).pixelSize();
    const int credits = QFontInfo(field.font()).pixelSize();
    const struct {
        const char* text;
        int pixels;
        int laidOut;
    } sizes[] = {
        {"name", name, 14},
        {"credits", credits, 12},
        {"credits paragraph", FormatOfLine(field, "To everyone").intProperty(QTextFormat::FontPixelSize), 10},
        {"version", QFontInfo(Label("StatAppVersion")->font()).pixelSize(), 10},
        {"copyright", QFontInfo(Label("StatAppCopyright")->font()).pixelSize(), 10},
    };
    for (const auto& size : sizes)
        EXPECT_EQ(size.pixels, size.laidOut) << size.text;
    EXPECT_GT(name, credits) << "the name stands above the credits";

    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(field.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    const QStringList headings = {"Design and Programming", "Dial Rules and Country Tables",
                                  "Pictures and Icons", "Testing and Good Advice", "Thanks"};
    qsizetype seen = 0;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        if (!headings.contains(block.text()))
            continue;
        ++seen;
        // The layout works lazily; without this a block that has not been drawn could report no
        // lines at all.
        layout->ensureBlockLayout(block);
        EXPECT_EQ(block.lineCount(), 1) << block.text().toStdString();
    }
    // Guards the loop above, which skips what it does not recognise: with a heading renamed or
    // missing, it would otherwise pass without checking it.
    EXPECT_EQ(seen, headings.size());
}

TEST_F(AboutWindowTest, CloseWindowAndEscapeEndTheInstance)
{
    const std::pair<const char*, std::function<void(AboutWindow&)>> ways[] = {
        {"File > Close Window",
         [](AboutWindow& w) { EXPECT_TRUE(w.MenuCommands().Invoke("FileCloseWindow", 0)); }},
        {"Escape", [](AboutWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"Escape in the credits", [](AboutWindow& w) {
             auto* credits = w.findChild<SATextArea*>("EditAppCredits");
             // Gives the credits the focus and sends the key to them, since a text field could
             // keep Escape from reaching the window.
             credits->setFocus();
             QTest::keyClick(credits, Qt::Key_Escape);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // Each way gets a newly built window, because the previous pass has freed its own.
        close(Shown(true));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
    // After the last closing, the command must still be able to open a new window.
    Shown(false);
    EXPECT_FALSE(window.isNull());
}

// The window with its credits-file reading open to the test.
class CreditsFromFile : public AboutWindow {
public:
    using AboutWindow::SetCreditsFieldText;
    using AboutWindow::SetCreditsFieldTextFromString;
    SATextArea* Field() const { return findChild<SATextArea*>("EditAppCredits"); }
};

TEST_F(AboutWindowTest, CreditsReadFromABundleFile)
{
    // A made-up bundle with just the folder and the file that the credits are read from.
    QTemporaryDir bundle;
    ASSERT_TRUE(QDir().mkpath(bundle.path() + "/Contents/Resources"));
    QFile file(bundle.path() + "/Contents/Resources/Credits.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes C3 BC are one letter in UTF-8, a u with two dots, so a reader that assumed another
    // encoding would show two characters.
    file.write("<b>Z\xc3\xbc</b>rich\n");
    file.close();
    // The path is shared by the whole process, so the texts are collected first and the real path
    // is put back before they are checked.
    Bundle::SetAppPath(bundle.path());
    CreditsFromFile about;
    about.SetCreditsFieldTextFromString("as before", false);

    about.SetCreditsFieldText("Missing", true);
    // This path leads to the file that does exist, so the text staying "as before" shows that a
    // name with folders in it is refused, not merely not found.
    about.SetCreditsFieldText("../Resources/Credits", true);
    const QString unchanged = about.Field()->toPlainText();
    // The second argument decides about the markup: false shows the tags as they stand, true turns
    // them into formats.
    about.SetCreditsFieldText("Credits", false);
    const QString raw = about.Field()->toPlainText();
    about.SetCreditsFieldText("Credits", true);
    const QString formatted = about.Field()->toPlainText();
    Bundle::SetAppPath(TestPaths::AppDir());

    EXPECT_EQ(unchanged, "as before");
    EXPECT_EQ(raw, QString::fromUtf8("<b>Z\xc3\xbc</b>rich\n"));
    EXPECT_EQ(formatted, QString::fromUtf8("Z\xc3\xbcrich\n"));
    EXPECT_EQ(FormatOfLine(*about.Field(), "Z").fontWeight(), QFont::Bold);
}

} // namespace
