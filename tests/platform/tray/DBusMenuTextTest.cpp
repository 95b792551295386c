#include "platform/tray/DBusMenuText.h"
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
        QString name, sent;
    } cases[] = {
        {"Оля (la_viento)", "Оля (la__viento)"},
        {"Ny_full", "Ny__full"},
        {"snake_case_name", "snake__case__name"},
        {"__init__", "____init____"},
        {"AT&T", "AT&T"},
        {"Tom & Jerry & Co", "Tom & Jerry & Co"},
        {"R&D_Lab & Sons", "R&D__Lab & Sons"},
        {"Smith &", "Smith &"},
        {"+1 (555) 010-0199", "+1 (555) 010-0199"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString sent = DBusMenuText::FromMenuText(MenuItemTitle::Literal(c.name));
        EXPECT_EQ(sent.toStdString(), c.sent.toStdString());
        EXPECT_EQ(PanelShows(sent).toStdString(), c.name.toStdString());
    }
}

// The panel marks the access key the QMenu marks, the first; a mark a QMenu does not show is
// not sent either.
TEST(DBusMenuText, TheAccessKeyIsMarkedAsTheMenuMarksIt)
{
    const struct {
        QString menuText, sent;
    } cases[] = {
        {"&Quit", "_Quit"},
        {"Save && &Quit", "Save & _Quit"},
        {"&Save && Quit_now", "_Save & Quit__now"},
        {"&Save &Quit", "_Save Quit"},
        {"trailing &", "trailing "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuText.toStdString());
        EXPECT_EQ(DBusMenuText::FromMenuText(c.menuText).toStdString(), c.sent.toStdString());
    }
}

} // namespace
