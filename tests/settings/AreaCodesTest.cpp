/*
 * Checks both directions between a text of area codes and a list of them: splitting drops all
 * blanks, joining puts one blank between codes.
 */
#include "settings/AreaCodes.h"

#include <gtest/gtest.h>
#include <utility>

TEST(AreaCodes, BlanksAroundAndBetweenCodesMakeNoEmptyCodes)
{
    const QList<std::pair<QString, QStringList>> cases = {
        {"", {}},
        {" ", {}},
        {"89", {"89"}},
        {"02 010", {"02", "010"}},
        {" 02  010 ", {"02", "010"}},
        {"  89   02 ", {"89", "02"}},
    };
    for (const auto& [text, codes] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AreaCodes::FromText(text), codes);
    }
}

TEST(AreaCodes, TextJoinsWithOneBlank)
{
    EXPECT_EQ(AreaCodes::Text({"02", "010"}), "02 010");
    // Empty entries are skipped, so 02 gets no blank on either side.
    EXPECT_EQ(AreaCodes::Text({"", "02", ""}), "02");
    EXPECT_EQ(AreaCodes::Text({}), "");
}
