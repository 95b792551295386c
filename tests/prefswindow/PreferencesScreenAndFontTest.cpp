#include "PreferencesFixture.h"

#include "support/FixedScreenAreas.h"
#include "support/TextFits.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

namespace {

class PreferencesScreenAndFont : public PreferencesTest {
protected:
    // Every control of every tab, each looked at on its tab.
    template <typename Check>
    void OnEachTab(PreferencesWD& w, Check check)
    {
        for (int tab = 0; tab < w.PagePanel1->count(); ++tab) {
            SCOPED_TRACE(w.PagePanel1->tabText(tab).toStdString());
            w.PagePanel1->setCurrentIndex(tab);
            check(*w.PagePanel1->widget(tab));
        }
    }
};

// At a larger font the window grows with its texts: the tab bar, the Dial Rules tab's
// labels and every other text show whole.
TEST_F(PreferencesScreenAndFont, TextsShowWholeAtALargerFont)
{
    ScopedScreenAreas screen({QRect(0, 0, 1280, 800)});
    TextFits::ScopedFontSize larger(15);
    PreferencesWD& w = Open();
    OnEachTab(w, [&](QWidget&) {
        EXPECT_EQ(TextFits::CutTexts(w), std::vector<std::string>{});
        EXPECT_EQ(TextFits::OutsideControls(w), std::vector<std::string>{});
    });
}

// A window taller than the screen, as Preferences is at 144 dpi on a 1280 by 800 screen
// (853 by 533 points), scrolls: it stays on the screen and each of its controls can be
// scrolled into view, down to the logging boxes and the sample's result.
TEST_F(PreferencesScreenAndFont, OnAScreenShorterThanTheWindowEveryControlCanBeReached)
{
    const QRect area(0, 0, 853, 533);
    ScopedScreenAreas screen({area});
    PreferencesWD& w = Open();
    EXPECT_LE(w.frameGeometry().height(), area.height());
    EXPECT_LE(w.frameGeometry().width(), area.width());
    auto* scroller = w.findChild<QScrollArea*>(QStringLiteral("contentScroller"));
    ASSERT_NE(scroller, nullptr);
    const QRect visible = scroller->viewport()->rect();
    OnEachTab(w, [&](QWidget& page) {
        for (QWidget* control : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(&page))
                continue;
            scroller->ensureWidgetVisible(control, 0, 0);
            const QRect seen(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(visible.contains(seen)) << TextFits::Name(*control);
        }
    });
    for (QWidget* control : std::initializer_list<QWidget*>{w.LogCallsCHK, w.LogEventsCHK, w.StaticText22}) {
        for (QWidget* tab = control; tab; tab = tab->parentWidget()) {
            if (w.PagePanel1->indexOf(tab) >= 0)
                w.PagePanel1->setCurrentWidget(tab);
        }
        scroller->ensureWidgetVisible(control, 0, 0);
        EXPECT_FALSE(control->visibleRegion().isEmpty()) << TextFits::Name(*control);
    }
}

// Where the window fits the screen nothing scrolls, and it keeps its size.
TEST_F(PreferencesScreenAndFont, OnAScreenItFitsNothingScrolls)
{
    ScopedScreenAreas screen({QRect(0, 0, 1280, 800)});
    PreferencesWD& w = Open();
    EXPECT_EQ(w.findChild<QScrollArea*>(QStringLiteral("contentScroller")), nullptr);
    EXPECT_EQ(w.width(), 580);
}

} // namespace
