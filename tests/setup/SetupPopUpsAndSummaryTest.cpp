#include "SetupWindowFixture.h"

#include "shell/CountryDialRuleReader.h"
#include "shell/ProjectResources.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

namespace {

// Notches of the mouse wheel over the middle of target, rolled towards the user.
void Roll(QWidget* target, int notches)
{
    const QPointF middle(target->width() / 2.0, target->height() / 2.0);
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(middle, target->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    }
}

QTextBlock BlockStartingWith(const QTextDocument& document, const QString& start)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start))
            return block;
    }
    return {};
}

} // namespace

// The wheel passing over page 2's and page 6's pop-ups makes no choice: no port, no country,
// the fields stay empty and Continue waits for a click.
TEST_F(SetupWindow, TheWheelOverThePopUpsChoosesNothing)
{
    Open();
    Continue();
    Click(window->DialTypeRDO->Button(0));
    Continue();
    ASSERT_EQ(window->Page(), 2);
    Roll(window->portPOP, 2);
    EXPECT_EQ(window->portPOP->currentIndex(), -1);
    EXPECT_FALSE(ContinueEnabled());

    Roll(window->SettingsListPOP, 3);
    EXPECT_EQ(window->SettingsListPOP->currentIndex(), -1);
    EXPECT_EQ(window->IntCodeEDT->text(), "");
    EXPECT_EQ(window->LocalAddEDT->text(), "");
}

// Each choice of a country fills the three fields anew, also when the row chosen is the
// one already chosen.
TEST_F(SetupWindow, ChoosingTheSameCountryAgainReplacesTypedValues)
{
    const QList<CountryDialRule> rules = CountryDialRuleReader::Read(ProjectResources::CountryDialRules());
    ASSERT_FALSE(rules.isEmpty());
    Open();
    Choose(window->SettingsListPOP, 2);
    EXPECT_EQ(window->IntCodeEDT->text(), rules.first().countryCode);
    for (QLineEdit* field : {static_cast<QLineEdit*>(window->IntCodeEDT), static_cast<QLineEdit*>(window->LocalAddEDT)}) {
        field->selectAll();
        QTest::keyClicks(field, "777");
    }
    Choose(window->SettingsListPOP, 2);
    EXPECT_EQ(window->IntCodeEDT->text(), rules.first().countryCode);
    EXPECT_EQ(window->LocalAddEDT->text(), rules.first().nationalPrefix);
}

// A long summary: sub-lines that wrap keep their indent, bullet lines wrap under their
// first word, and the box scrolls down to the last bullet, the update choice.
TEST_F(SetupWindow, TheSummaryKeepsWrappedLinesUnderTheirIndentAndScrollsToItsEnd)
{
    Open();
    Continue();
    Click(window->DialTypeRDO->Button(1));
    Continue();
    Click(window->deprefixRDO->Button(0));
    Continue();
    Choose(window->SettingsListPOP, 0);
    QStringList codes;
    for (int code = 10; code < 130; ++code)
        codes << QString::number(code);
    window->LocalCodeEDT->setText(codes.join(' '));
    Click(window->alphaMenuCHK);
    Click(window->menuActionDialCHK);
    Click(window->menuActionClipCHK);
    for (int page : {7, 8, 9, 10}) {
        Continue();
        ASSERT_EQ(window->Page(), page);
    }
    SetupSummaryText* summary = window->finalConfTXT;
    const QTextDocument& document = *summary->document();
    // Laid out at the box's width.
    summary->document()->documentLayout()->documentSize();

    const QTextBlock bullet = BlockStartingWith(document, QString::fromUtf8("\u2022 De-prefix"));
    const QTextBlock codesLine = BlockStartingWith(document, "Local Area Code(s): ");
    const QTextBlock actions = BlockStartingWith(document, "Selecting an item from the menu");
    ASSERT_TRUE(bullet.isValid() && codesLine.isValid() && actions.isValid());
    const qreal bulletX = bullet.layout()->lineAt(0).x();
    for (const QTextBlock& subLine : {codesLine, actions}) {
        const QTextLayout& layout = *subLine.layout();
        ASSERT_GE(layout.lineCount(), 2) << subLine.text().toStdString() << " wraps";
        for (int i = 0; i < layout.lineCount(); ++i)
            EXPECT_EQ(layout.lineAt(i).x(), layout.lineAt(0).x()) << "line " << i;
        EXPECT_GT(layout.lineAt(0).x(), bulletX) << "a sub-line stands in from its bullet";
    }

    EXPECT_EQ(summary->verticalScrollBar()->value(), 0) << "the summary shows from its first line";
    const QTextBlock last = document.lastBlock();
    EXPECT_EQ(last.text(), "\u2022 Automatically check for application updates.");
    ASSERT_GT(document.size().height(), summary->viewport()->height()) << "more lines than the box holds";
    summary->verticalScrollBar()->setValue(summary->verticalScrollBar()->maximum());
    QTextCursor end(summary->document());
    end.movePosition(QTextCursor::End);
    const QRect lastLine = summary->cursorRect(end);
    EXPECT_GE(lastLine.top(), 0);
    EXPECT_LE(lastLine.bottom(), summary->viewport()->height()) << "the last bullet can be scrolled into view";
}
