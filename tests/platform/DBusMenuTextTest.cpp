#include "platform/DBusMenuText.h"
#include "shell/MenuItemTitle.h"
#include "support/DBusMenuLabels.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// Names as a status menu item carries them (MenuItemTitle::Literal: "&" doubled), from a
// real phone export among them.
TEST(DBusMenuText, ANameReachesThePanelAsTyped)
{
    const struct {
        QString name, givenToQt;
    } cases[] = {
        {"Оля (la_viento)", "Оля (la__viento)"},
        {"Ny_full", "Ny__full"},
        {"snake_case_name", "snake__case__name"},
        {"__init__", "____init____"},
        {"AT&T", "AT&&T"},
        {"Tom & Jerry & Co", "Tom && Jerry & Co"},
        {"R&D_Lab & Sons", "R&&D__Lab & Sons"},
        {"Smith &", "Smith &&"},
        {"+1 (555) 010-0199", "+1 (555) 010-0199"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString given = DBusMenuText::FromMenuText(MenuItemTitle::Literal(c.name));
        EXPECT_EQ(given.toStdString(), c.givenToQt.toStdString());
        EXPECT_EQ(PanelShows(QtTraySends(given)).toStdString(), c.name.toStdString());
    }
}

// Qt marks one access key, with the first "&" it is given: an ampersand shown before the
// access key takes the mark. A mark a QMenu does not show is not sent either.
TEST(DBusMenuText, AnAccessKeyIsMarkedAsFarAsQtCanMarkOne)
{
    const struct {
        QString menuText, givenToQt, sent;
    } cases[] = {
        {"&Quit", "&Quit", "_Quit"},
        {"Save && &Quit", "Save && Quit", "Save _& Quit"},
        {"&Save && Quit_now", "&Save & Quit__now", "_Save & Quit__now"},
        {"trailing &", "trailing ", "trailing "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuText.toStdString());
        const QString given = DBusMenuText::FromMenuText(c.menuText);
        EXPECT_EQ(given.toStdString(), c.givenToQt.toStdString());
        EXPECT_EQ(QtTraySends(given).toStdString(), c.sent.toStdString());
    }
}

} // namespace
