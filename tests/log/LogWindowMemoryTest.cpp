/*
 * Checks that log windows opened one after another use the same palette, and that opening, drawing
 * and closing them many times leaves the heap nearly as it was.
 */
#include "log/LogWindowFixture.h"
#include "support/HeapInUse.h"

#include <QScrollBar>

TEST_F(LogWindowTest, WindowsOpenedAgainShareOnePaletteAndKeepNoMemory)
{
    WriteLog(Lines);
    LogWD* first = LogWD::Show();
    const qint64 key = first->LogFieldEDT->palette().cacheKey();
    delete first;
    LogWD* second = LogWD::Show();
    EXPECT_EQ(second->LogFieldEDT->palette().cacheKey(), key)
        << "the style caches what it draws under the palette's key";
    delete second;

    // Opened, drawn whole once its text is in, and closed as the user does (Ctrl+W).
    const auto cycle = [] {
        LogWD* window = LogWD::Show();
        QCoreApplication::processEvents();
        QTest::qWaitFor([window] { return !window->LogFieldEDT->Filling(); });
        window->grab();
        window->close();
        // processEvents alone leaves deferred deletes posted at this loop level waiting, so they
        // are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    const std::ptrdiff_t growth = HeapGrowth(50, 300, cycle);
    // The bound comes to 1 KiB a window on average.
    EXPECT_LT(growth, 300 * 1024) << growth << " bytes kept by 300 windows";
}
