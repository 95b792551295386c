#include "support/CountingSystemBeep.h"
#include "toolkit/HotKeyLetterField.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Text by the roads that pass no key through the owner: the context menu's Paste and an
// input method's composed text. Each meets the one-capital-letter rule.
TEST(HotKeyLetterField, EveryRoadOfTextMeetsTheOneLetterRule)
{
    const struct {
        bool composed;
        const char* text;
        const char* shown;
    } cases[] = {
        {false, "x", "X"}, {false, "xy", "D"}, {false, "-", "D"},
        {true, "\xC3\xA9", "\xC3\x89"}, {true, "7", "D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedCountingSystemBeep beep;
        HotKeyLetterField field;
        field.setText("D");
        field.show();
        field.setFocus();
        field.selectAll();
        if (c.composed) {
            QInputMethodEvent composed;
            composed.setCommitString(QString::fromUtf8(c.text));
            QCoreApplication::sendEvent(&field, &composed);
        } else {
            QApplication::clipboard()->setText(QString::fromUtf8(c.text));
            field.paste();
        }
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(field.text(), shown);
        EXPECT_EQ(beep.Count(), shown == "D" ? 1 : 0);
    }
}

// Only the user's edits beep: a stored text that breaks the rule, shown by the program,
// is shown without one, and a stored small letter shows in upper case.
TEST(HotKeyLetterField, TextSetByTheProgramNeverBeeps)
{
    ScopedCountingSystemBeep beep;
    HotKeyLetterField field;
    field.setText("5");
    field.setText("z");
    EXPECT_EQ(field.text(), "Z");
    EXPECT_EQ(beep.Count(), 0);
}

// A key the owner refuses never reaches the field.
TEST(HotKeyLetterField, TheOwnerSeesEachTypedKeyFirst)
{
    ScopedCountingSystemBeep beep;
    HotKeyLetterField field;
    QStringList seen;
    field.SetKeyDownHandler([&](const QString& key) {
        seen << key;
        return key == "h";
    });
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, "hk");
    EXPECT_EQ(seen, QStringList({"h", "k"}));
    EXPECT_EQ(field.text(), "K");
}

} // namespace
