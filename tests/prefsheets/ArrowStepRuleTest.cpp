/*
 * Checks the step rules behind the arrows of two duration fields, tone by 1 within 20 to 255 and
 * flash by 10 within 10 to 2550. Each arrow looks only at its own bound, and the result is not
 * clamped.
 */
#include "prefswindow/ArrowStepRule.h"

#include <gtest/gtest.h>

TEST(ArrowStepRule, StepsOnlyWhileTheShownValueIsInsideItsOwnBound)
{
    struct Case {
        const char* name;
        const ArrowStepRule& rule;
        qint32 shown;
        std::optional<qint32> down;
        std::optional<qint32> up;
    };
    const ArrowStepRule& tone = ArrowStepRule::DTMFDuration;
    const ArrowStepRule& flash = ArrowStepRule::FlashDuration;
    // Down needs a value above the lower bound, so a flash of 15 steps to 5, past the bound of 10.
    // From 5 only Up works, giving 15. A tone of 300 can likewise only go down, to 299.
    const Case cases[] = {
        {"tone at its lower bound", tone, 20, std::nullopt, 21},
        {"tone one above the lower bound", tone, 21, 20, 22},
        {"tone one below the upper bound", tone, 254, 253, 255},
        {"tone at its upper bound", tone, 255, 254, std::nullopt},
        {"tone beyond its upper bound", tone, 300, 299, std::nullopt},
        {"tone below its lower bound", tone, 5, std::nullopt, 6},
        {"flash at its lower bound", flash, 10, std::nullopt, 20},
        {"flash one step above it", flash, 20, 10, 30},
        {"flash of 15 passes the lower bound", flash, 15, 5, 25},
        {"flash of 5 only comes back", flash, 5, std::nullopt, 15},
        {"flash one step below the upper bound", flash, 2540, 2530, 2550},
        {"flash of 2545 passes the upper bound", flash, 2545, 2535, 2555},
        {"flash at its upper bound", flash, 2550, 2540, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rule.Down(c.shown), c.down);
        EXPECT_EQ(c.rule.Up(c.shown), c.up);
    }
}
