/*
 * A table of key presses is put to SetupAreaCodeRule::Refuses, which decides from the key, the
 * field's text, the cursor and the prefix whether the key is turned away.
 */
#include "setup/SetupAreaCodeRule.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

TEST(SetupAreaCodeRule, ThePrefixDigitCannotBeginAnAreaCode)
{
    struct Case {
        const char* name;
        QString key;
        QString text;
        qsizetype cursor;
        QString prefix;
        bool refused;
    };
    // The text is the field before the key is added: in "89 " with the cursor at 3 a new code
    // begins, so "0" is refused, while in "89" at 2 it only lengthens a code.
    const QList<Case> cases = {
        {"empty field", "0", "", 0, "0", true},
        {"after a blank", "0", "89 ", 3, "0", true},
        {"inside a code", "0", "89", 2, "0", false},
        {"another digit", "1", "", 0, "0", false},
        {"start of a text, cursor at 0", "0", "89", 0, "0", true},
        {"only the first character counts", "0", "", 0, "00", true},
        {"second character of the prefix", "1", "", 0, "01", false},
        {"letters ignore case", "a", "", 0, "A", true},
        {"no prefix", "0", "", 0, "", false},
        {"a blank", " ", "", 0, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetupAreaCodeRule::Refuses(c.key, c.text, c.cursor, c.prefix), c.refused);
    }
}

} // namespace
