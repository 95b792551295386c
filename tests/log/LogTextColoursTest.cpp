#include "log/LogWindowFixture.h"
#include "support/PaletteContrast.h"

#include <QTextCursor>

using namespace PaletteContrast;

namespace {

// The log's text area has a white face of its own, and its lines read on it whatever the
// palette.
TEST_F(LogWindowTest, TheLogsTextReadsOnItsFaceUnderEveryPalette)
{
    WriteLog("01.02.07\t10:00:00\tDial Ann (mobile)\t555.1234\n");
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        ScopedPalette palette(scheme.palette);
        LogWD* window = ShownWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([window] { return !window->LogFieldEDT->Filling(); }));
        QPlainTextEdit* area = window->LogFieldEDT;
        const QRect line = area->cursorRect(QTextCursor(area->document()->firstBlock()));
        const QImage look = area->viewport()->grab().toImage();
        SaveRender(look, QStringLiteral("log-text"), scheme.name);
        const Measure measure =
            MeasureText(look, QRect(0, line.top(), area->viewport()->width(), line.height()));
        EXPECT_GE(measure.ratio, PaletteContrast::Text) << measure;
        delete window;
    }
}

} // namespace
