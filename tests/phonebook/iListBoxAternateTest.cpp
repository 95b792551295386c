/*
 * Drives a real list widget in a shown window and checks what it paints, what it selects and what
 * it tells its owner. The fixture sets the palette, builds the list and waits until its window is
 * active, because the selection colour depends on that; tests then change the list and read pixels
 * back from a fresh grab of the viewport. Pixel positions assume rows 18 high and a list that is
 * not scrolled. The later tests replace the fixture's rows with a counting row source, whose
 * counter shows when rows are made and when they are reused.
 */
#include "phonebook/iListBoxAternate.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QColor ActiveHighlight(10, 20, 200);
const QColor InactiveHighlight(150, 90, 30);
const QColor White(0xFF, 0xFF, 0xFF);
const QColor PaleBlue(0xED, 0xF3, 0xFE);
const QColor Divider(0xD8, 0xDA, 0xD7);

// A list of five columns (name 100, label 60, number 100, two hidden) with three rows,
// in a window of its own, under a palette whose two selection colours differ.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The palette belongs to the whole application, so it is kept here and put back in
        // TearDown; otherwise later tests in the same process would paint with these colours.
        savedPalette = QApplication::palette();
        QPalette palette = savedPalette;
        palette.setColor(QPalette::Active, QPalette::Highlight, ActiveHighlight);
        palette.setColor(QPalette::Inactive, QPalette::Highlight, InactiveHighlight);
        QApplication::setPalette(palette);

        window.resize(300, 200);
        list = new iListBoxAternate(&window);
        // The visible columns ask for 100 + 60 + 100 = 260 of the 300 pixels. Columns 0 and 1
        // therefore end at x 99 and 159, while the end of the stretched column 2 has to be asked
        // for.
        list->setGeometry(0, 0, 300, 200);
        list->setColumnCount(5);
        list->setColumnWidth(0, 100);
        list->setColumnWidth(1, 60);
        list->setColumnWidth(2, 100);
        list->hideColumn(3);
        list->hideColumn(4);
        list->addRow("Ada Lovelace", true);
        list->addRow("", false);
        list->addRow("Charles Babbage", true);
        window.show();
        window.activateWindow();
        // Without an active window the selection would be painted in the inactive colour. A
        // failure here also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { QApplication::setPalette(savedPalette); }

    // The viewport pixel of a row's cell, x counted from the left of the list.
    // The last visible column stretches to the list's right edge.
    int RightEdgeOfColumn2() const { return list->columnViewportPosition(2) + list->columnWidth(2) - 1; }

    // Each call renders the viewport again, so it sees the state at that moment. The default of 9
    // is the middle of a row: row 2 is read at y 2 * 18 + 9 = 45.
    QColor At(int x, int row, int yInRow = 9)
    {
        return list->viewport()->grab().toImage().pixelColor(x, row * 18 + yInRow);
    }

    QPalette savedPalette;
    QWidget window;
    // Owned by the window through Qt's parent link, so it is not deleted here.
    iListBoxAternate* list = nullptr;
};

} // namespace

TEST_F(ListTest, RowsAndTheEmptyAreaBelowThemAreStripedWithDividers)
{
    struct Case {
        int row;
        QColor stripe;
    };
    // Rows 3 to 5 are the empty area below the last row.
    const Case cases[] = {{0, White}, {1, PaleBlue}, {2, White}, {3, PaleBlue}, {4, White}, {5, PaleBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // x 50 lies in column 0 (0 to 99) and x 130 in column 1 (100 to 159), both away from the
        // dividers.
        EXPECT_EQ(At(50, c.row, 1), c.stripe);
        EXPECT_EQ(At(130, c.row, 1), c.stripe);
        EXPECT_EQ(At(99, c.row), Divider) << "right edge of column 0";
        EXPECT_EQ(At(159, c.row), Divider) << "right edge of column 1";
        EXPECT_EQ(At(RightEdgeOfColumn2(), c.row), Divider) << "right edge of column 2";
    }
}

TEST_F(ListTest, SelectedRowIsABarInTheWindowsSelectionColour)
{
    struct Case {
        const char* what;
        bool active;
        QColor bar;
        QColor rightEdge;
    };
    const Case cases[] = {
        {"active window: no dividers across the bar", true, ActiveHighlight, ActiveHighlight},
        {"inactive window: dividers across the bar", false, InactiveHighlight, Divider},
    };
    // Takes the activation away from the list's window in the second case.
    QWidget other;
    other.resize(50, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 1 was added with an empty text, so the samples at mid-height meet the bar and not a
        // letter.
        list->SetListIndex(1);
        if (c.active) {
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        } else {
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        EXPECT_EQ(At(50, 1), c.bar) << "column 0";
        EXPECT_EQ(At(130, 1), c.bar) << "column 1";
        EXPECT_EQ(At(200, 1), c.bar) << "column 2";
        EXPECT_EQ(At(99, 1), c.rightEdge);
        EXPECT_EQ(At(159, 1), c.rightEdge);
        // Row 1 covers y 18 to 35; offsets 0 and 17 are its first and last pixel lines, where the
        // stripe must still show.
        EXPECT_EQ(At(50, 1, 0), PaleBlue) << "two pixels clear of the top";
        EXPECT_EQ(At(50, 1, 17), PaleBlue) << "and of the bottom";
        EXPECT_EQ(At(0, 1), PaleBlue) << "the bar starts inside column 0";
        EXPECT_EQ(At(RightEdgeOfColumn2() - 1, 1), PaleBlue) << "the bar ends three pixels inside column 2";
        EXPECT_EQ(At(50, 0, 1), White) << "other rows keep their stripes";
    }
}

TEST_F(ListTest, ClickSelectsTheRowBeforeTheOwnerHearsOfIt)
{
    // The selection must come out the same whether the owner reports the click as handled or not.
    for (bool ownerHandles : {true, false}) {
        SCOPED_TRACE(ownerHandles);
        // Clears the selection left by the previous pass; with row 2 still selected, the click
        // would change nothing.
        list->SetListIndex(-1);
        // -2 is neither a row nor the -1 of an empty selection, so a callback that never ran is
        // noticed.
        qint32 selectedWhenCalled = -2;
        qint32 clickedRow = -2, clickedColumn = -2;
        list->CellClick = [&](qint32 row, qint32 column, qint32, qint32) {
            selectedWhenCalled = list->ListIndex();
            clickedRow = row;
            clickedColumn = column;
            return ownerHandles;
        };
        QSignalSpy changes(list, &iListBoxAternate::Change);
        // x 130 falls in column 1 and y 45 in row 2.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(130, 2 * 18 + 9));
        EXPECT_EQ(selectedWhenCalled, 2);
        EXPECT_EQ(clickedRow, 2);
        EXPECT_EQ(clickedColumn, 1);
        EXPECT_EQ(list->ListIndex(), 2);
        EXPECT_GE(changes.count(), 1);
    }
}

TEST_F(ListTest, KeysGoToTheOwnerFirst)
{
    list->SetListIndex(0);
    QStringList keys;
    // Returning true keeps the key from the list, so only Down, which gets false, moves the
    // selection from row 0 to 1.
    list->KeyDown = [&](const QString& key) {
        keys << key;
        return key == "\r";
    };
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(keys.first(), "\r");
    EXPECT_EQ(list->ListIndex(), 1) << "a key the owner leaves moves the selection";
}

TEST_F(ListTest, ClearAllRowsLeavesNoSelectionAndScrollsToTheTop)
{
    // With the fixture's three rows this makes 43, or 774 pixels at 18 each, far more than the 200
    // the list is high, so there is something to scroll.
    for (int i = 0; i < 40; ++i)
        list->addRow(QString("Row %1").arg(i), true);
    list->SetListIndex(35);
    list->scrollToBottom();
    ASSERT_GT(list->verticalScrollBar()->value(), 0);
    // Created after the selection of row 35, so that change is not counted.
    QSignalSpy changes(list, &iListBoxAternate::Change);

    list->ClearAllRows();

    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(changes.count(), 1) << "the owner hears that the selected row went away";
    EXPECT_EQ(list->verticalScrollBar()->value(), 0);
}

TEST_F(ListTest, RowsAreEighteenHighAndTextSitsThreePixelsIn)
{
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), 18);
    EXPECT_EQ(list->DefaultRowHeight(), 18);
    for (qint32 column = 0; column < 5; ++column)
        EXPECT_EQ(list->ColumnAlignmentOffset(column), 3);

    // The new height has to reach rows that are already in the list.
    list->SetDefaultRowHeight(22);
    list->SetColumnAlignmentOffset(1, -5);
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), 22);
    EXPECT_EQ(list->ColumnAlignmentOffset(1), -5);

    // The owner's text painting hears the offset as where the text starts; a cell it
    // paints gets no text from the list.
    QMap<qint32, qint32> startOfColumn;
    list->CellTextPaint = [&](QPainter&, qint32 row, qint32 column, qint32 x, qint32) {
        if (row == 0)
            startOfColumn[column] = x;
        return true;
    };
    // The grab paints at once and thereby calls CellTextPaint, so the map is filled when it
    // returns. The hidden columns 3 and 4 must not appear in it.
    const QImage image = list->viewport()->grab().toImage();
    EXPECT_EQ(startOfColumn, (QMap<qint32, qint32>{{0, 3}, {1, -5}, {2, 3}}));
    // Row 0 is now 22 high, so y 11 is its middle, where "Ada Lovelace" would leave dark pixels.
    // Stopping at 97 stays clear of the divider.
    for (int x = 1; x < 98; ++x)
        ASSERT_EQ(image.pixelColor(x, 11), White) << "no text of its own at " << x;
}

namespace {

// Rows "r0", "r1", … in column 0, counting the rows it was asked to make.
class CountingSource : public iListBoxRowSource {
public:
    explicit CountingSource(qint32 count) : count(count) {}
    qint32 RowCount() const override { return count; }
    iListBoxRow MakeRow(qint32 index) const override
    {
        ++made;
        return iListBoxAternate::NewRow({QStringLiteral("r%1").arg(index), QStringLiteral("n%1").arg(index)});
    }

    qint32 count;
    // Mutable because MakeRow is const but still has to count its calls.
    mutable qint32 made = 0;
};

} // namespace

TEST_F(ListTest, ASourceFillsTheListAndMakesOnlyTheRowsThatAreRead)
{
    // The test holds its own reference, so the counter can be read while the list uses the source.
    auto source = std::make_shared<CountingSource>(100000);
    list->ClearAllRows();
    list->fillRows(source);
    EXPECT_EQ(list->topLevelItemCount(), 100000);
    QApplication::processEvents();
    // About 12 rows of 18 fit into 200 pixels; 100 leaves room for repeated reads but not for a
    // pass over the whole source.
    EXPECT_LT(source->made, 100) << "painting reads the visible rows only";

    const iListBoxRow* first = list->topLevelItem(5);
    const iListBoxRow* second = list->topLevelItem(99999);
    // Makes nearly 2000 further rows, so storage that moved its rows while growing would leave the
    // first pointer dangling.
    for (qint32 i = 6; i < 2000; ++i)
        list->topLevelItem(i);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(0), "r5") << "a row read earlier stays valid while others are made";
    EXPECT_EQ(second->text(1), "n99999");
    EXPECT_EQ(list->topLevelItem(100000), nullptr);

    const qint32 before = source->made;
    EXPECT_EQ(list->topLevelItem(5), first) << "a row is made once";
    EXPECT_EQ(list->cellText(50000, 1), "n50000");
    EXPECT_EQ(list->cellText(50000, 1), "n50000");
    // Row 50000 had not been made before, and each of the two cell reads makes it anew, hence
    // exactly two more.
    EXPECT_EQ(source->made, before + 2) << "reading a cell keeps no row";

    list->SetListIndex(70000);
    EXPECT_EQ(list->ListIndex(), 70000);
    EXPECT_EQ(list->topLevelItem(list->ListIndex())->text(0), "r70000");
}

TEST_F(ListTest, RowsAddedAfterASourceFollowItsRows)
{
    list->ClearAllRows();
    list->fillRows(std::make_shared<CountingSource>(3));
    list->addRows({iListBoxAternate::NewRow({"added"})});
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(2)->text(0), "r2");
    EXPECT_EQ(list->topLevelItem(3)->text(0), "added");

    // An empty source still counts as a fill: the three rows of the old source and the added one
    // both go.
    list->fillRows(std::make_shared<CountingSource>(0));
    EXPECT_EQ(list->topLevelItemCount(), 0) << "a fill replaces what was there";
    list->addRow("alone", true);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    list->fillRows(std::make_shared<CountingSource>(2));
    list->ClearAllRows();
    EXPECT_EQ(list->topLevelItemCount(), 0);
}
