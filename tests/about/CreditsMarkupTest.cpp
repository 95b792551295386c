#include "about/CreditsMarkup.h"
#include "support/QtPrinters.h"

#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

constexpr int OwnSize = 12;

// A stretch of text in one style.
struct Styled {
    QString text;
    bool bold = false;
    bool italic = false;
    int size = OwnSize;
    friend bool operator==(const Styled&, const Styled&) = default;
};

void PrintTo(const Styled& run, std::ostream* out)
{
    *out << '"' << run.text.toStdString() << '"' << (run.bold ? " bold" : "")
         << (run.italic ? " italic" : "") << ' ' << run.size;
}

QList<Styled> RunsOf(QTextDocument& document)
{
    QList<Styled> runs;
    const QString text = document.toPlainText();
    for (qsizetype i = 0; i < text.size(); ++i) {
        QTextCursor cursor(&document);
        cursor.setPosition(int(i + 1));
        const QTextCharFormat format = cursor.charFormat();
        Styled run{QString(text.at(i)), format.fontWeight() >= QFont::Bold, format.fontItalic(),
                format.hasProperty(QTextFormat::FontPixelSize)
                    ? format.intProperty(QTextFormat::FontPixelSize)
                    : document.defaultFont().pixelSize()};
        if (!runs.isEmpty() && runs.last().bold == run.bold && runs.last().italic == run.italic
            && runs.last().size == run.size)
            runs.last().text += run.text;
        else
            runs.append(run);
    }
    return runs;
}

QList<Styled> Formatted(const QString& markup)
{
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPixelSize(OwnSize);
    document.setDefaultFont(font);
    document.setPlainText(markup);
    CreditsMarkup::Apply(document);
    return RunsOf(document);
}

TEST(CreditsMarkup, TagsActFromTheirPlaceToTheEnd)
{
    struct Case {
        QString markup;
        QList<Styled> runs;
    };
    const QList<Case> cases = {
        {"plain text", {{"plain text"}}},
        {"a<b>b</b>c", {{"a"}, {"b", true}, {"c"}}},
        {"a<B>b", {{"a"}, {"b", true}}},
        {"</b>x<I>y", {{"x"}, {"y", false, true}}},
        {"<b>a<i>b</b>c</i>d", {{"a", true}, {"b", true, true}, {"c", false, true}, {"d"}}},
        // one remembered size, not a stack
        {"a<font size=\"14\">b<font size=\"18\">c</font>d</font>e",
         {{"a"}, {"b", false, false, 14}, {"c", false, false, 18}, {"de", false, false, 14}}},
        {"<FONT size=\"20\">a</Font>b", {{"a", false, false, 20}, {"b"}}},
        // size 0, the field's own size: a closing tag first, or no number in the first quotes
        {"<font size=\"20\">a</font></font>b", {{"a", false, false, 20}, {"b"}}},
        {"<font size=\"20\">a<font size=14>b", {{"a", false, false, 20}, {"b"}}},
        {"<font face=\"Serif\" size=\"20\">a", {{"a"}}},
        {"<font size=\"9.5pt\">a<font size=\"20>b",
         {{"a", false, false, 9}, {"b", false, false, 20}}},
        // unknown, empty and blank-led tags vanish and change nothing
        {"a<u>b<br>c<>d< b>e<bold>f", {{"abcdef"}}},
        // ">" alone is text; a tag at the very end formats nothing
        {"x>y<b>", {{"x>y"}}},
        // an unclosed "<" ends the mark-up: the rest stays as it is
        {"a<b>b<c", {{"a"}, {"b<c", true}}},
        {"<i>x < y", {{"x < y", false, true}}},
        {"a<b", {{"a<b"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatted(c.markup), c.runs) << c.markup.toStdString();
}

TEST(CreditsMarkup, TagsAcrossLinesAndBesideOtherTags)
{
    struct Case {
        QString markup;
        QList<Styled> runs;
    };
    const QList<Case> cases = {
        {"<b>a\nb</b>\nc", {{"a\nb", true}, {"\nc"}}},
        {"a\n<i>\nb", {{"a\n"}, {"\nb", false, true}}},
        {"a<b\n>b\nc", {{"ab\nc"}}},
        {"a<b>b<\n/b>c", {{"a"}, {"bc", true}}},
        // the size remembered where the next character is a line break, an empty line or a tag
        {"<font size=\"14\">a\n<font size=\"18\">\nb</font>c",
         {{"a\n", false, false, 14}, {"\nb", false, false, 18}, {"c", false, false, 14}}},
        {"<font size=\"14\">a\n\n<font size=\"18\">b</font>c",
         {{"a\n", false, false, 14}, {"\nb", false, false, 18}, {"c", false, false, 14}}},
        {"<font size=\"14\">a<font size=\"18\"></font>b", {{"ab", false, false, 14}}},
        {"<b><i><font size=\"16\">a</font></i></b>b", {{"a", true, true, 16}, {"b"}}},
        // tags at the very end format nothing
        {"a<font size=\"14\"><font size=\"18\"></font></font>", {{"a"}}},
        {"a\n<b>", {{"a\n"}}},
        {"<b>", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatted(c.markup), c.runs) << c.markup.toStdString();
}

// The size a font tag remembers is the one of the whole character after it: an emoji, a
// flag, a joined sequence, or a letter with its mark.
TEST(CreditsMarkup, SizeTagsBesideCharactersOfManyUnits)
{
    struct Case {
        QString markup;
        QList<Styled> runs;
    };
    const QList<Case> cases = {
        {"<font size=\"14\">a<font size=\"18\">😀\u0301</font>b",
         {{"a", false, false, 14}, {"😀\u0301", false, false, 18}, {"b", false, false, 14}}},
        {"e<font size=\"20\">\u0301x</font>y", {{"e"}, {"\u0301x", false, false, 20}, {"y"}}},
        {"<font size=\"9\">🇸🇪<font size=\"30\">👩\u200D👩\u200D👧</font>!",
         {{"🇸🇪", false, false, 9},
          {"👩\u200D👩\u200D👧", false, false, 30},
          {"!", false, false, 9}}},
        {"<font size=\"9\"> 😀<font size=\"9\"> 😀</font>x",
         {{" 😀 😀x", false, false, 9}}},
        {"<b><font size=\"16\">😀\n</font></b>\n<font size=\"20\">\u00e9</font>",
         {{"😀\n", true, false, 16}, {"\n\u00e9", false, false, 20}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatted(c.markup), c.runs) << c.markup.toStdString();
}

TEST(CreditsMarkup, ManyTagsFormatEachStretch)
{
    const int pieces = 1000;
    QString markup;
    QList<Styled> runs;
    for (int k = 0; k < pieces; ++k) {
        const int size = 10 + k % 5;
        markup += QStringLiteral("<b>x</b>y<i>z</i><font size=\"%1\">w</font>").arg(size);
        runs << Styled{"x", true} << Styled{"y"} << Styled{"z", false, true}
             << Styled{"w", false, false, size};
    }
    EXPECT_EQ(Formatted(markup), runs);
}

} // namespace
