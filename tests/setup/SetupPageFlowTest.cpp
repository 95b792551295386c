/*
 * The order of the assistant's pages is checked as pure logic, without a window: Next and Back
 * take a page number and the choices made so far and return the neighbouring page or NoPage. Each
 * route in the table is walked from both ends and must give the same pages. The other tests cover
 * when Continue is enabled on arriving at a page, and what lies beyond the first and last page.
 */
#include "setup/SetupPageFlow.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using namespace SetupPageFlow;

// Every choice that the route tests, made as a user on that route would make it.
SetupChoices Route(qint32 dialType, qint32 mobile, qint32 deprefix)
{
    // DialType 1 is the speaker and 0 a modem, Mobile 0 a mobile phone and 1 a standard modem,
    // Deprefix 0 a yes. A mobile value of -1 stands for a question never asked.
    SetupChoices choices;
    choices.DialType = dialType;
    choices.PortRow = 0;
    choices.Mobile = mobile;
    choices.Class = 0;
    choices.BlindDial = 1;
    choices.Deprefix = deprefix;
    choices.CountryRow = 0;
    return choices;
}

struct RouteCase {
    const char* name;
    SetupChoices choices;
    QList<qint32> pages;
};

// The speaker skips pages 2 to 4, a mobile phone skips only page 4, and page 6 appears only with
// de-prefixing.
const QList<RouteCase> Routes = {
    {"speaker, de-prefix", Route(1, -1, 0), {0, 1, 5, 6, 7, 8, 9, 10}},
    {"speaker, no de-prefix", Route(1, -1, 1), {0, 1, 5, 7, 8, 9, 10}},
    {"mobile phone, de-prefix", Route(0, 0, 0), {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}},
    {"mobile phone, no de-prefix", Route(0, 0, 1), {0, 1, 2, 3, 5, 7, 8, 9, 10}},
    {"standard modem, de-prefix", Route(0, 1, 0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"standard modem, no de-prefix", Route(0, 1, 1), {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}},
    // Choices left behind on pages that the route skips change nothing.
    {"speaker after modem choices", Route(1, 1, 1), {0, 1, 5, 7, 8, 9, 10}},
};

TEST(SetupPageFlow, ContinueFollowsTheRouteAndGoBackRetracesIt)
{
    for (const RouteCase& route : Routes) {
        SCOPED_TRACE(route.name);
        QList<qint32> forward{Introduction};
        for (qint32 page = Next(Introduction, route.choices); page != NoPage;
             page = Next(page, route.choices)) {
            forward.append(page);
            // Ends the test if the pages run in a circle, which would otherwise keep the loop
            // going forever.
            ASSERT_LE(forward.size(), PageCount);
        }
        EXPECT_EQ(forward, route.pages);

        QList<qint32> backward{Conclusion};
        for (qint32 page = Back(Conclusion, route.choices); page != NoPage; page = Back(page, route.choices)) {
            // Prepending turns the walk from the end into forward order, so both directions
            // compare with one list.
            backward.prepend(page);
            ASSERT_LE(backward.size(), PageCount);
        }
        EXPECT_EQ(backward, route.pages);
    }
}

TEST(SetupPageFlow, ContinueOnEntryWaitsForThePagesOwnChoice)
{
    const SetupChoices none;
    struct Case {
        qint32 page;
        bool withoutChoices;
    };
    // A new assistant: nothing chosen but the automatic update check.
    const QList<Case> fresh = {
        {DialingMode, false},  {ModemPort, false},  {ModemType, false},   {ModemOptions, false},
        {NumbersHandling, false}, {DeprefixSettings, false}, {StatusMenu, true}, {PlugIn, true},
        {VersionCheck, true},  {Conclusion, true},
    };
    for (const Case& c : fresh) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ContinueEnabledOnEntry(c.page, none), c.withoutChoices);
        // This route has an answer for every page, so Continue is enabled on all of them.
        EXPECT_TRUE(ContinueEnabledOnEntry(c.page, Route(0, 1, 0)));
    }

    SetupChoices oneOfTwo;
    oneOfTwo.Class = 0;
    EXPECT_FALSE(ContinueEnabledOnEntry(ModemOptions, oneOfTwo)) << "both pairs of page 4 are needed";
    oneOfTwo.BlindDial = 0;
    EXPECT_TRUE(ContinueEnabledOnEntry(ModemOptions, oneOfTwo));

    SetupChoices custom;
    custom.CountryRow = 0;
    EXPECT_TRUE(ContinueEnabledOnEntry(DeprefixSettings, custom)) << "\"Custom\" is a choice";
    SetupChoices noUpdateChoice;
    // A new SetupChoices already has the update check chosen, so it must be taken away to see the
    // page wait.
    noUpdateChoice.Updates = SetupChoices::NoChoice;
    EXPECT_FALSE(ContinueEnabledOnEntry(VersionCheck, noUpdateChoice));
}

TEST(SetupPageFlow, TheEndsHaveNoFurtherPage)
{
    const SetupChoices none;
    EXPECT_EQ(Next(Conclusion, none), NoPage);
    EXPECT_EQ(Back(Introduction, none), NoPage);
    // Numbers outside the pages, below and above, lead nowhere as well.
    EXPECT_EQ(Next(-1, none), NoPage);
    EXPECT_EQ(Back(PageCount, none), NoPage);
}

} // namespace
