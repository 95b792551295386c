/*
 * Tests the choice of a text colour that reads on a given background, and window colours that hold
 * only while the application's palette is light. The colour choice runs through a table of
 * backgrounds. The window colours are checked on a window and its child label while the
 * application's palette is swapped and restored, once for each scheme.
 */
#include "support/PaletteContrast.h"
#include "toolkit/LightSchemeColours.h"
#include "toolkit/TextContrast.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(TextContrast, APalettesTextIsKeptWhereItReadsElseBlackOrWhite)
{
    struct Case {
        const char* what;
        QColor background;
        QColor preferred;
        QColor chosen;
    };
    const Case cases[] = {
        {"white on Qt's standard selection reads 3.7:1", QColor(0x30, 0x8C, 0xC6), Qt::white, Qt::black},
        {"white on a dark blue selection", QColor(0x37, 0x00, 0x6E), Qt::white, Qt::white},
        {"black on a dark blue selection", QColor(0x37, 0x00, 0x6E), Qt::black, Qt::white},
        {"yellow on black", Qt::black, Qt::yellow, Qt::yellow},
        {"white on white", Qt::white, Qt::white, Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextContrast::On(c.background, c.preferred), c.chosen);
        // The ratio from the toolkit must agree with the test support's own to 0.01, so a slip in
        // either formula shows.
        EXPECT_NEAR(TextContrast::Ratio(c.background, c.chosen),
                    PaletteContrast::Ratio(c.background, c.chosen), 0.01);
    }
    // These are the ends of the scale: 1.05 / 0.05 = 21 for black and white, 1 for equal colours.
    EXPECT_NEAR(TextContrast::Ratio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(TextContrast::Ratio(Qt::white, Qt::white), 1.0, 0.01);
}

// A window's light grey and its status line's dark text hold under a light palette only,
// and follow the application's palette when it changes, in a window and in its children.
TEST(LightSchemeColours, TheDesignsColoursHoldUnderALightPaletteOnly)
{
    const QColor grey(0xEA, 0xEA, 0xEA);
    const QColor ink(0x1A, 0x1A, 0x1A);
    QWidget window;
    auto* status = new QLabel("idle", &window);
    new LightSchemeColours(&window, {{QPalette::Window, grey}});
    new LightSchemeColours(status, {{QPalette::WindowText, ink}});
    // Reads the application's palette at each call, so the fallback colours are those of the
    // scheme in force.
    const auto expectDesign = [&](bool design) {
        const QPalette app = QApplication::palette();
        EXPECT_EQ(window.palette().color(QPalette::Window), design ? grey : app.color(QPalette::Window));
        EXPECT_EQ(status->palette().color(QPalette::WindowText),
                  design ? ink : app.color(QPalette::WindowText));
        EXPECT_EQ(status->palette().color(QPalette::Window), window.palette().color(QPalette::Window))
            << "the rest is inherited";
    };
    // Holds only if the tests start under a light palette.
    expectDesign(true);
    for (const PaletteContrast::Scheme& scheme : PaletteContrast::Schemes()) {
        SCOPED_TRACE(scheme.name);
        const bool light = !TextContrast::DarkScheme(scheme.palette);
        {
            PaletteContrast::ScopedPalette palette(scheme.palette);
            QCoreApplication::processEvents();
            expectDesign(light);
        }
        // The inner block has ended, so the scoped palette is gone before the design's colours are
        // expected back.
        QCoreApplication::processEvents();
        expectDesign(true);
    }
}

} // namespace
